#!/usr/bin/env bash
# The system web view's SDK for the Windows build: `sdk.sh restore` fetches
# the pinned version with the .NET client (once; later runs change nothing),
# `sdk.sh dir` prints the folder of its native part (include/, x64/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
packages=$root/build/webview2/packages
version=$(sed -n 's/.*Include="Microsoft.Web.WebView2" Version="\([^"]*\)".*/\1/p' "$here/webview2.csproj")
native=$packages/microsoft.web.webview2/$version/build/native

case "${1:-}" in
  dir) echo "$native" ;;
  restore)
    [ -f "$native/include/WebView2.h" ] && exit 0
    if ! command -v dotnet >/dev/null; then
      echo "setup: the .NET SDK (dotnet) is needed to restore the web view's SDK for the Windows build" >&2
      exit 1
    fi
    echo "setup: restoring the web view's SDK for the Windows build, Microsoft.Web.WebView2 $version (dotnet restore)"
    DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1 \
      dotnet restore "$here/webview2.csproj" --packages "$packages" --verbosity minimal
    [ -f "$native/include/WebView2.h" ] || { echo "setup: the restore left no $native/include/WebView2.h" >&2; exit 1; }
    ;;
  *) echo "usage: $0 restore|dir" >&2; exit 2 ;;
esac
