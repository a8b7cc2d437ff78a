#!/usr/bin/env bash
# Installs, as root on Debian 12, every package the build and the tests need.
# Idempotent: when everything is present it changes nothing and says nothing.
# Each step it takes it names in one line first, and its tool shows how it
# gets on as it can (apt a line per package, npm and dotnet their own).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

# apt-get, waiting while another apt or dpkg holds the package lock (a fresh
# machine runs its own updates for a few minutes after boot) instead of failing.
lock_wait=${SETUP_LOCK_WAIT:-900}  # seconds
lock_poll=${SETUP_LOCK_POLL:-5}
apt_get() {
  local start=$SECONDS said= err
  err=$(mktemp)
  while ! apt-get "$@" 2>"$err"; do
    if ! grep -qiE 'could not get lock|unable to acquire the dpkg frontend lock|unable to lock' "$err"; then
      cat "$err" >&2; rm -f "$err"; return 1
    fi
    if ((SECONDS - start >= lock_wait)); then
      echo "setup: the package manager's lock is still held after ${lock_wait}s" >&2
      cat "$err" >&2; rm -f "$err"; return 1
    fi
    [ -n "$said" ] || echo "setup: waiting for the package manager's lock (another apt or dpkg is running)..."
    said=1
    sleep "$lock_poll"
  done
  rm -f "$err"
}

mapfile -t wanted < <(grep -v '^\s*#' "$here/apt-packages.txt" | grep -v '^\s*$')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" != 0 ]; then
    echo "setup: missing packages (${missing[*]}); run as root to install them" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  echo "setup: updating the package lists (apt-get update)"
  apt_get update -q
  echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}"
  apt_get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  if [ "$(id -u)" != 0 ]; then echo "setup: Node.js 20 and npm are needed" >&2; exit 1; fi
  export DEBIAN_FRONTEND=noninteractive
  echo "setup: installing Node.js and npm"
  apt_get update -q && apt_get install -y -q nodejs npm
fi

# The one npm project at the repository root; the lock file pins every version.
if [ -f "$root/package-lock.json" ]; then
  stamp="$root/node_modules/.setup-stamp"
  if [ ! -f "$stamp" ] || [ "$root/package-lock.json" -nt "$stamp" ]; then
    echo "setup: installing the npm packages of package-lock.json (npm ci)"
    (cd "$root" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
    touch "$stamp"
  fi
fi

# The system web view's SDK for the Windows build, restored with the .NET
# client (pinned in tools/webview2/webview2.csproj). Without dotnet only the
# Windows build misses it, and says so.
if command -v dotnet >/dev/null; then
  bash "$here/webview2/sdk.sh" restore
fi
