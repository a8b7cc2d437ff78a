#!/usr/bin/env bash
# Builds the Windows program, then checks it: the start-at-log-on test program
# runs under Wine against Wine's real registry in a throw-away prefix (from a
# folder with a blank, as under Program Files), the values it leaves are read
# back from the prefix's user.reg, merovin.exe's resources are read with
# icoutils, and merovin.exe is started once (it has no web view to show).
# Ends with a line "windows: N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# Whatever this suite leaves running fails it: see tools/suite-guard.py.
[ "${SUITE_GUARD:-}" = "$PPID" ] || exec python3 "$root/tools/suite-guard.py" bash "$0" "$@"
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
# The version the build used: the CMake project's.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
for pair in CompanyName=tarvik FileDescription=Merovin FileVersion=$version ProductName=Merovin ProductVersion=$version; do
  check "version string ${pair%%=*} \"${pair#*=}\"" test "$(version_string "${pair%%=*}")" = "${pair#*=}"
done
# VS_FIXEDFILEINFO: signature, structure version, then the file version and the
# product version, each two little-endian double words of 16-bit halves
# (minor, major), (0, patch).
IFS=. read -r major minor patch <<<"$version"
le16() { printf '%02x%02x' $(($1 & 255)) $(($1 >> 8)); }
fixed_version=$(le16 "$minor")$(le16 "$major")$(le16 0)$(le16 "$patch")
check "file and product version $version.0" bash -c \
  "wrestool -x --raw -t 16 '$exe' | od -An -tx1 -v | tr -d ' \\n' | grep -q bd04effe00000100$fixed_version$fixed_version"
check "manifest names common controls 6.0.0.0" bash -c \
  "wrestool -x --raw -t 24 '$exe' | grep -q 'name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"'"
check "windowed subsystem" bash -c "x86_64-w64-mingw32-objdump -p '$exe' | grep -q 'Subsystem.*(Windows GUI)'"
check "no DLLs beyond the system's" bash -c \
  "! x86_64-w64-mingw32-objdump -p '$exe' | grep 'DLL Name' | grep -qiE 'libstdc|libgcc|libwinpthread'"

# With a console to report to, the program says why it cannot show its window
# and ends as every fatal start does; started from the desktop it says so in a
# message box instead.
cp "$exe" "$install_dir/"
started=$(wine 'C:\Program Files\Merovin\merovin.exe' 2>&1 >/dev/null | tr -d '\r'; echo "exit ${PIPESTATUS[0]}")
echo "merovin.exe: $started"
check "merovin.exe reports the missing web view and exits with 101" test "$started" = \
  $'error while running Merovin: the system web view is not available in this build\nexit 101'

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
