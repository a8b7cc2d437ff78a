# Starting the program under test inside the session, talking to its page and
# finding its windows.
#
#   program_start BIN [ARGS...]   starts BIN; with the test driver, page_js works
#   page_js BODY                  runs BODY as an async JS function in the page; prints its JSON result
#   page_reload                   reloads the page and waits for the new one's bridge
#   program_wait_exit [SECONDS]   waits for the program to end; sets PROGRAM_EXIT to its code
#                                 (not in $(...): only this shell can wait for its child)
#   main_window                   prints the id of the window named "Merovin"
#   tray_icon_center              prints "X Y" of the tray icon's middle
#   start_test_server             starts the in-memory test server in the session; sets TEST_SERVER

# Output lines already taken live in a file: page_js runs in command substitutions.
PROGRAM_PID=
PROGRAM_OUT=

program_start() {
  local bin=$1
  shift
  PROGRAM_OUT=$SESSION_DIR/program.out
  echo 0 >"$SESSION_DIR/program.seen"
  : >"$PROGRAM_OUT"
  rm -f "$SESSION_DIR/program.in"
  mkfifo "$SESSION_DIR/program.in"
  "$bin" "$@" <"$SESSION_DIR/program.in" >>"$PROGRAM_OUT" 2>>"$SESSION_DIR/program.err" &
  PROGRAM_PID=$!
  SESSION_PIDS+=("$PROGRAM_PID")
  exec {PROGRAM_IN}>"$SESSION_DIR/program.in"
}

# The program's next output line that starts with PREFIX, an extended regular
# expression (after the last one taken), polled for 30 s. Read with builtins
# only: every page_js call waits here, and forks per poll cost more than the
# answer takes to come. A long line reaches the file in parts: only a whole
# one, its newline written, is taken.
next_line() {
  local prefix=$1 n seen lines i
  read -r seen <"$SESSION_DIR/program.seen"
  for ((n = 0; n < 1500; n++)); do
    mapfile -s "$seen" lines <"$PROGRAM_OUT"
    for i in "${!lines[@]}"; do
      if [[ ${lines[i]} =~ ^($prefix) && ${lines[i]} == *$'\n' ]]; then
        echo $((seen + i + 1)) >"$SESSION_DIR/program.seen"
        echo "${lines[i]%$'\n'}"
        return 0
      fi
    done
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    nap 0.02
  done
  echo "no output line starting with '$prefix'" >&2
  return 1
}

page_js() {
  echo "${1//$'\n'/ }" >&"$PROGRAM_IN"  # one line per call
  local line
  line=$(next_line "result |error ") || return 1
  case $line in
    "result "*) echo "${line#result }" ;;
    *) echo "page error: ${line#error }" >&2; return 1 ;;
  esac
}

# Waits until the driver's page has its bridge, and the JS condition COND if given.
page_ready() {
  local n ready="typeof window.__WEFT__ === \"object\"${1:+ && ($1)}"
  for ((n = 0; n < 400; n++)); do
    [ "$(page_js "return $ready" 2>/dev/null)" = true ] && return 0
    nap 0.05
  done
  echo "the page never got its bridge" >&2
  return 1
}

# Reloads the page and waits for the new one. The old one answers until it
# goes, so it is marked: its answers are not taken for the new page's.
page_reload() {
  page_js 'window.__replaced = true; setTimeout(() => location.reload(), 0); return true' >/dev/null
  page_ready '!window.__replaced'
}

program_wait_exit() {
  local seconds=${1:-20} n
  for ((n = 0; n < seconds * 10; n++)); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    nap 0.1
  done
  PROGRAM_EXIT=timeout
  kill -0 "$PROGRAM_PID" 2>/dev/null && return 0
  PROGRAM_EXIT=0
  wait "$PROGRAM_PID" || PROGRAM_EXIT=$?
}

program_running() { kill -0 "$PROGRAM_PID" 2>/dev/null; }

# The name also matches GDK's hidden leader window ("merovin": the search
# ignores case) and the tray icon's window (its class is the icon's id).
# A search that meets a window going away (a tooltip) can come back short:
# an empty answer is asked again before it is believed.
main_window() {
  local id props try
  for try in 1 2 3; do
    for id in $(xdotool search --name '^Merovin$' 2>/dev/null || true); do
      props=$(xprop -id "$id" WM_CLASS _NET_WM_WINDOW_TYPE 2>/dev/null)
      grep -q '"main", "main"' <<<"$props" && continue
      grep -q '_NET_WM_WINDOW_TYPE_NORMAL' <<<"$props" && { echo "$id"; return; }
    done
    nap 0.1
  done
}

# Viewable, unmapped ...: the window's map state.
map_state() {
  [ -n "$1" ] || { echo none; return; }  # xwininfo without an id would wait for a click
  xwininfo -id "$1" | awk '/Map State:/ {print $3}'
}

# The status icon is the child of trayer's panel.
tray_icon_center() {
  local tree
  tree=$(xwininfo -root -tree)
  awk '/"panel": \("panel" "trayer"\)/ {p = 1; next}
    p && /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+/ {
      split($0, a, " +"); for (i in a) if (a[i] ~ /^[0-9]+x[0-9]+\+/) geo = a[i]; else if (a[i] ~ /^\+-?[0-9]+\+-?[0-9]+$/) abs = a[i];
      split(geo, g, /[x+]/); split(abs, b, "+"); print b[2] + int(g[1] / 2), b[3] + int(g[2] / 2); exit }' <<<"$tree"
}

# The in-memory test server on a free port, stopped with the session.
start_test_server() {
  local log=$SESSION_DIR/test-server.log
  node "$GUI_LIB/../../../test-server/main.mjs" --port 0 >"$log" 2>&1 &
  SESSION_PIDS+=($!)
  wait_for "the test server" grep -q '^listening on ' "$log"
  TEST_SERVER=$(sed -n 's/^listening on //p' "$log")
}
