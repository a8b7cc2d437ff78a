#!/usr/bin/env bash
# Builds the Windows program, then checks it. Read from the files: merovin.exe's
# resources (icoutils), subsystem and imports. Under Wine, in one throw-away
# prefix with a home of its own: the start-at-log-on test program against
# Wine's real registry (from a folder with a blank, as under Program Files),
# the values it leaves read back from user.reg; merovin.exe with the real
# loader and no web view runtime; then on a private X desktop the Windows
# backend's suite against the stand-in web view, and merovin.exe's real
# window and tray with the stand-in beside it. Every Wine run is bounded.
# On a machine that is not x86-64 the programs are built and the Wine cases
# counted as skipped. Ends with "windows: N passed, N failed, N skipped".
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# Whatever this suite leaves running fails it: see tools/suite-guard.py.
[ "${SUITE_GUARD:-}" = "$PPID" ] || exec python3 "$root/tools/suite-guard.py" bash "$0" "$@"
out=$root/build/windows

passed=0 failed=0 skipped=0
check() {  # check NAME COMMAND...: runs the command, counts and reports it
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $name"
  else failed=$((failed + 1)); echo "FAILED: $name"; fi
}
can_run_wine=true
if [ "$(uname -m)" != x86_64 ]; then
  can_run_wine=false
  echo "windows: this machine is $(uname -m), not x86-64: Wine cannot run the programs built; their cases are skipped"
fi
wine_check() {  # wine_check NAME COMMAND...: a check that needs Wine
  if $can_run_wine; then check "$@"; else skipped=$((skipped + 1)); echo "skipped: $1"; fi
}
wine_step() {  # wine_step COMMAND...: a step of the Wine cases' set-up, left out where they are skipped
  if $can_run_wine; then "$@"; fi
}
finish() {
  echo "windows: $passed passed, $failed failed, $skipped skipped"
  [ "$failed" -eq 0 ]
  exit
}

work=$(mktemp -d "${TMPDIR:-/tmp}/merovin-windows-XXXXXX") && [ -d "$work" ] ||
  { echo "windows: no folder for the run"; failed=$((failed + 1)); finish; }
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source "$root/tools/windows/confine.sh"
mkdir -p "$WINEPREFIX" || { echo "windows: no prefix folder for the run"; failed=$((failed + 1)); finish; }
# Wine keeps its server's socket in /tmp/wine-*/server-<device>-<inode of the prefix>.
server_dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
source "$root/tests/gui/lib/session.sh"
source "$root/tests/windows/real_window.sh"
start_desktop() { session_start --no-tray && tray_start --width 48; }
prefix_pid=
cleanup() {
  real_window_stop
  [ -n "$prefix_pid" ] && wait "$prefix_pid"
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  [ -n "${SESSION_DIR:-}" ] && session_stop
  rm -rf "$work"
  for dir in /tmp/wine-*/"$server_dir"; do
    [ -d "$dir" ] && rm -rf "$dir" && rmdir "$(dirname "$dir")" 2>/dev/null
  done
  return 0
}
trap cleanup EXIT

# The prefix is made while the programs build: wineboot mostly waits on
# Wine's own processes. In a subshell, so that the build keeps its home.
prepare_prefix() (
  # Wine links the prefix's Desktop, Documents and Downloads to the home
  # folder: a home of this run's own, so that nothing reaches a user's files.
  confined_home "$work" || { echo "windows: no home for the run"; exit 1; }
  unset DISPLAY WAYLAND_DISPLAY
  wineboot --init >/dev/null 2>&1
  # The prefix is made by processes that may outlive wineboot: wait for them.
  wineserver -w 2>/dev/null
  confine_prefix "$work"
)
if $can_run_wine; then
  echo "windows: preparing a Wine prefix while the programs build"
  prepare_prefix &
  prefix_pid=$!
fi

bash "$root/tools/windows/build.sh" || { echo "windows: 0 passed, 1 failed"; exit 1; }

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
check "manifest: per-monitor DPI aware" bash -c \
  "wrestool -x --raw -t 24 '$exe' | grep -q '<dpiAwareness[^>]*>PerMonitorV2<'"
check "windowed subsystem" bash -c "x86_64-w64-mingw32-objdump -p '$exe' | grep -q 'Subsystem.*(Windows GUI)'"
check "no DLLs beyond the system's" bash -c \
  "! x86_64-w64-mingw32-objdump -p '$exe' | grep 'DLL Name' | grep -qiE 'libstdc|libgcc|libwinpthread|WebView2Loader'"

if [ -n "$prefix_pid" ]; then
  wait "$prefix_pid" || { failed=$((failed + 1)); finish; }
  prefix_pid=
fi
confined_home "$work" || { echo "windows: no home for the run"; failed=$((failed + 1)); finish; }
unset DISPLAY WAYLAND_DISPLAY
install_dir="$WINEPREFIX/drive_c/Program Files/Merovin"
mkdir -p "$install_dir"
cp "$out/merovin_autostart_test.exe" "$install_dir/"

run_tests() { wine 'C:\Program Files\Merovin\merovin_autostart_test.exe' 2>&1 | tr -d '\r'; }
wine_check "start-at-log-on test program under Wine" run_tests
wine_step wineserver -w  # the registry reaches user.reg when the server ends

# One value of a key from user.reg, as Wine writes it.
reg_value() {
  awk -v key="[$1]" -v name="\"Merovin\"=" '
    index($0, key) == 1 { inside = 1; next }
    /^\[/ { inside = 0 }
    inside && index($0, name) == 1 { print substr($0, length(name) + 1) }' "$WINEPREFIX/user.reg"
}
run_value=$(wine_step reg_value 'Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run')
approval=$(wine_step reg_value 'Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\StartupApproved\\\\Run')
wine_step echo "user.reg Run\\Merovin = $run_value"
wine_step echo "user.reg StartupApproved\\Run\\Merovin = $approval"
wine_check "Run value: the quoted path and --autostart" \
  test "$run_value" = '"\"C:\\Program Files\\Merovin\\merovin_autostart_test.exe\" --autostart"'
wine_check "approval value: 02 and eleven zero bytes" test "$approval" = "hex:02,00,00,00,00,00,00,00,00,00,00,00"

# With the real loader beside it and no web view runtime (Wine has none):
# with an error output to report to, the program says so there and ends as
# every fatal start does; started from the desktop it says so in a message
# box instead.
cp "$exe" "$out/WebView2Loader.dll" "$install_dir/"
started=$(wine_step timeout 120 wine 'C:\Program Files\Merovin\merovin.exe' 2>&1 >/dev/null | tr -d '\r'; echo "exit ${PIPESTATUS[0]}")
wine_step echo "merovin.exe: $started"
# In Russian, naming where the runtime comes from, then the core's English line.
runtime_page=https://developer.microsoft.com/microsoft-edge/webview2/
russian="Не найдена среда выполнения Microsoft Edge WebView2, без которой Merovin не может работать."
russian+=" Установите её с сайта Microsoft: $runtime_page"
english="error while running Merovin: the Microsoft Edge WebView2 Runtime is not installed; it is available from $runtime_page"
wine_check "merovin.exe without a runtime says so in Russian and English and exits with 101" test "$started" = \
  "$russian"$'\n'"$english"$'\nexit 101'

# A desktop for the rest: the server started without one goes first.
wine_step wineserver -k 2>/dev/null; wine_step wineserver -w 2>/dev/null
# The tray's panel is of a fixed width: Wine stands in for it with a window
# of its own that keeps the size it had when the icon docked (see
# tests/windows/tray_probe.cpp), so a panel that grew would keep the icon
# out of the pointer's reach.
wine_step start_desktop || { echo "windows: no X desktop for the window cases"; failed=$((failed + 1)); finish; }
# The desktop's session gives a home of its own; Wine keeps this run's.
wine_step eval 'confined_home "$work" && confine_prefix "$work"' || { failed=$((failed + 1)); finish; }
standin="$WINEPREFIX/drive_c/standin"
mkdir -p "$standin"
cp "$out"/standin/* "$standin/"
run_standin_suite() { timeout 300 wine 'C:\standin\merovin_win32_backend_test.exe' 2>&1 | tr -d '\r'; }
wine_check "Windows backend against the stand-in web view" run_standin_suite

# merovin.exe itself, with the stand-in in place of the web view's loader.
gui="$WINEPREFIX/drive_c/gui"
mkdir -p "$gui"
cp "$exe" "$out/standin/WebView2Loader.dll" "$gui/"
cp "$out/standin/merovin_tray_probe.exe" "$gui/"
wine_step real_window_start 'C:\gui' || { echo "windows: merovin.exe showed no window"; cat "$SESSION_DIR"/merovin.err; }
wine_check "real window: size, place, no frame" case_window_size_place_and_frame
wine_check "real window: resized at its edges" case_edges_resize
wine_check "real window: close hides it to the tray" case_close_hides_to_tray
wine_check "tray: left click shows the window" case_left_click_shows
wine_check "tray: right click opens the menu only" case_right_click_opens_menu_only
wine_check "tray: Открыть Merovin" case_open_item_shows
wine_check "tray: Настройки" case_settings_item_shows
wine_check "tray: Выход ends with 0" case_quit_item_ends_with_0
wine_check "the prefix still reaches nothing outside the run" confine_prefix "$work"
finish
