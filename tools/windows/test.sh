#!/usr/bin/env bash
# Builds the Windows program, then checks it: the start-at-log-on test program
# runs under Wine against Wine's real registry in a throw-away prefix (from a
# folder with a blank, as under Program Files), the values it leaves are read
# back from the prefix's user.reg, merovin.exe's resources are read with
# icoutils, and merovin.exe is started once with the real loader and no web
# view runtime.
# Ends with a line "windows: N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build/windows

bash "$root/tools/windows/build.sh" || { echo "windows: 0 passed, 1 failed"; exit 1; }

passed=0 failed=0
check() {  # check NAME COMMAND...: runs the command, counts and reports it
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $name"
  else failed=$((failed + 1)); echo "FAILED: $name"; fi
}

export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/merovin-wine-XXXXXX")
unset DISPLAY WAYLAND_DISPLAY
# Wine keeps its server's socket in /tmp/wine-*/server-<device>-<inode of the prefix>.
server_dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
cleanup() {
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  rm -rf "$WINEPREFIX"
  for dir in /tmp/wine-*/"$server_dir"; do
    [ -d "$dir" ] && rm -rf "$dir" && rmdir "$(dirname "$dir")" 2>/dev/null
  done
  return 0
}
trap cleanup EXIT

echo "windows: preparing a Wine prefix"
wineboot --init >/dev/null 2>&1
install_dir="$WINEPREFIX/drive_c/Program Files/Merovin"
mkdir -p "$install_dir"
cp "$out/merovin_autostart_test.exe" "$install_dir/"

run_tests() { wine 'C:\Program Files\Merovin\merovin_autostart_test.exe' 2>&1 | tr -d '\r'; }
check "start-at-log-on test program under Wine" run_tests
wineserver -w  # the registry reaches user.reg when the server ends

# One value of a key from user.reg, as Wine writes it.
reg_value() {
  awk -v key="[$1]" -v name="\"Merovin\"=" '
    index($0, key) == 1 { inside = 1; next }
    /^\[/ { inside = 0 }
    inside && index($0, name) == 1 { print substr($0, length(name) + 1) }' "$WINEPREFIX/user.reg"
}
run_value=$(reg_value 'Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run')
approval=$(reg_value 'Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\StartupApproved\\\\Run')
echo "user.reg Run\\Merovin = $run_value"
echo "user.reg StartupApproved\\Run\\Merovin = $approval"
check "Run value: the quoted path and --autostart" \
  test "$run_value" = '"\"C:\\Program Files\\Merovin\\merovin_autostart_test.exe\" --autostart"'
check "approval value: 02 and eleven zero bytes" test "$approval" = "hex:02,00,00,00,00,00,00,00,00,00,00,00"

exe=$out/merovin.exe
resources=$(wrestool -l "$exe" 2>&1)
echo "$resources"
check "icon group 32512" grep -q -- '--type=14 --name=32512 ' <<<"$resources"
check "six icon images" test "$(grep -c -- '--type=3 ' <<<"$resources")" -eq 6
# The version block's strings: each name followed by its value.
version_strings=$(wrestool -x --raw -t 16 "$exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -cs '[:print:]' '\n')
version_string() { grep -x -A1 "$1" <<<"$version_strings" | sed -n 2p; }
for pair in CompanyName=tarvik FileDescription=Merovin FileVersion=0.3.0 ProductName=Merovin ProductVersion=0.3.0; do
  check "version string ${pair%%=*} \"${pair#*=}\"" test "$(version_string "${pair%%=*}")" = "${pair#*=}"
done
# VS_FIXEDFILEINFO: signature, structure version, then file and product version 0.3.0.0.
check "file and product version 0.3.0.0" bash -c \
  "wrestool -x --raw -t 16 '$exe' | od -An -tx1 -v | tr -d ' \\n' | grep -q bd04effe00000100030000000000000003000000"
check "manifest names common controls 6.0.0.0" bash -c \
  "wrestool -x --raw -t 24 '$exe' | grep -q 'name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"'"
check "manifest: per-monitor DPI aware" bash -c \
  "wrestool -x --raw -t 24 '$exe' | grep -q '<dpiAwareness[^>]*>PerMonitorV2<'"
check "windowed subsystem" bash -c "x86_64-w64-mingw32-objdump -p '$exe' | grep -q 'Subsystem.*(Windows GUI)'"
check "no DLLs beyond the system's" bash -c \
  "! x86_64-w64-mingw32-objdump -p '$exe' | grep 'DLL Name' | grep -qiE 'libstdc|libgcc|libwinpthread|WebView2Loader'"

# With the real loader beside it and no web view runtime (Wine has none):
# with an error output to report to, the program says so there and ends as
# every fatal start does; started from the desktop it says so in a message
# box instead. Each run is bounded, so a dialog could not hold the suite.
cp "$exe" "$out/WebView2Loader.dll" "$install_dir/"
started=$(timeout 120 wine 'C:\Program Files\Merovin\merovin.exe' 2>&1 >/dev/null | tr -d '\r'; echo "exit ${PIPESTATUS[0]}")
echo "merovin.exe: $started"
check "merovin.exe without a web view runtime says so and exits with 101" test "$started" = \
  $'error while running Merovin: the Microsoft Edge WebView2 Runtime is not installed\nexit 101'

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
