# A private desktop for one test: its own X server (Xvfb on a display it
# picks itself), a window manager (openbox) and an XEmbed tray (trayer),
# a home of its own, no session bus. Everything started here is stopped and
# waited for by session_stop.
#
#   session_start [--no-tray]   sets DISPLAY, HOME, XDG_* and SESSION_DIR
#   tray_start [--width N]      the tray, in a session started without one;
#                               a panel N pixels wide, not one that grows with its icons
#   session_stop

SESSION_PIDS=()

session_start() {
  local tray=1
  [ "${1:-}" = --no-tray ] && tray=0
  SESSION_DIR=$(mktemp -d /tmp/merovin-gui.XXXXXX)
  mkdir -p "$SESSION_DIR"/{home,data,cache,config,run}
  chmod 700 "$SESSION_DIR/run"
  mkfifo "$SESSION_DIR/nap"
  exec {NAP_FD}<>"$SESSION_DIR/nap"
  export HOME=$SESSION_DIR/home XDG_DATA_HOME=$SESSION_DIR/data XDG_CACHE_HOME=$SESSION_DIR/cache
  export XDG_CONFIG_HOME=$SESSION_DIR/config XDG_RUNTIME_DIR=$SESSION_DIR/run
  export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
  unset WAYLAND_DISPLAY XAUTHORITY

  Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$SESSION_DIR/display" 2>"$SESSION_DIR/xvfb.log" &
  SESSION_PIDS+=($!)
  local n
  for ((n = 0; n < 100; n++)); do
    [ -s "$SESSION_DIR/display" ] && break
    nap 0.05
  done
  [ -s "$SESSION_DIR/display" ] || { echo "Xvfb did not start" >&2; cat "$SESSION_DIR/xvfb.log" >&2; return 1; }
  export DISPLAY=:$(head -n1 "$SESSION_DIR/display")

  openbox --sm-disable >"$SESSION_DIR/openbox.log" 2>&1 &
  SESSION_PIDS+=($!)
  wait_for "window manager" wm_running || return 1
  if [ $tray = 1 ]; then tray_start || return 1; fi
}

# The XEmbed tray (trayer), its pid in TRAY_PID; session_start starts it unless told --no-tray.
tray_start() {
  local width=(--widthtype request)
  [ "${1:-}" = --width ] && width=(--widthtype pixel --width "$2")
  trayer --edge top --align right "${width[@]}" --height 24 --SetDockType true \
    --SetPartialStrut true --expand false >>"$SESSION_DIR/trayer.log" 2>&1 &
  TRAY_PID=$!
  SESSION_PIDS+=($TRAY_PID)
  wait_for "tray" tray_running
}

# Runs from an EXIT trap, maybe under set -e: nothing here may stop it half way.
# Fails when a sanitizer reported on the program's error output, whenever that was.
session_stop() {
  set +e
  local i report=0
  for ((i = ${#SESSION_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${SESSION_PIDS[i]}" 2>/dev/null || true
    wait "${SESSION_PIDS[i]}" 2>/dev/null || true
  done
  SESSION_PIDS=()
  [ -n "${SESSION_DIR:-}" ] && session_helpers_stop
  if [ -n "${SESSION_DIR:-}" ] && grep -q -E "ERROR: AddressSanitizer|runtime error:" "$SESSION_DIR"/*.err 2>/dev/null; then
    echo "a sanitizer reported:" >&2
    grep -h -A 30 -E "ERROR: AddressSanitizer|runtime error:" "$SESSION_DIR"/*.err | head -n 60 >&2
    report=1
  fi
  # The web view's helper processes outlive the program by a moment and may
  # still be writing their caches here: give them that moment.
  if [ -n "${SESSION_DIR:-}" ]; then
    rm -rf "$SESSION_DIR" 2>/dev/null || { sleep 1; rm -rf "$SESSION_DIR"; }
  fi
  SESSION_DIR=
  [ -n "${NAP_FD:-}" ] && exec {NAP_FD}<&-
  NAP_FD=
  return $report
}

# The web view's helper processes of this session: they outlive the program
# by a moment, and by many seconds on a loaded machine, where the suite's guard
# would find them still running after its last case. They go with the session.
session_helpers() {
  local pid
  for pid in $(pgrep -f 'webkit2gtk-4\.1/WebKit'); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "HOME=$SESSION_DIR/home" && echo "$pid"
  done
  return 0
}

# Their program has ended, so they have nothing left to do: they are asked to
# end at once rather than given their moment.
session_helpers_stop() {
  local n pids
  pids=$(session_helpers)
  [ -z "$pids" ] && return 0
  kill $pids 2>/dev/null
  for ((n = 1; n <= 40; n++)); do
    pids=$(session_helpers)
    [ -z "$pids" ] && return 0
    [ "$n" -eq 20 ] && kill -KILL $pids 2>/dev/null
    nap 0.05
  done
  return 0
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
tray_running() { xprop -root 2>/dev/null >/dev/null && xdotool search --class trayer >/dev/null 2>&1; }

# nap SECONDS: a pause without a fork (one costs tens of milliseconds of CPU
# on a loaded machine, and the suite's polls pause often): a read that times
# out on the session's pipe, which no one writes to. Outside a session, sleep.
nap() {
  if [ -n "${NAP_FD:-}" ]; then read -r -t "$1" -u "$NAP_FD" _ || true; else sleep "$1"; fi
}

# wait_for WHAT COMMAND...: polls COMMAND for up to 20 s.
wait_for() {
  local what=$1
  shift
  local n
  for ((n = 0; n < 200; n++)); do
    "$@" && return 0
    nap 0.1
  done
  echo "timed out waiting for $what" >&2
  return 1
}
