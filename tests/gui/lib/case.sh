# One test of the suite, in a subshell of its own: its desktop and program end
# with it, whatever happens, and a test that hangs is stopped after TEST_TIMEOUT
# seconds with every process it started.
#
#   run_case NAME LOG   runs the test function NAME, its output to LOG; answers its status

# PID and the processes below it, children first.
process_tree() {
  local child
  for child in $(pgrep -P "$1"); do process_tree "$child"; done
  echo "$1"
}

# Ends a timed-out test: the command it waits on as well (the teardown runs
# only once that has ended), then whatever ignored the first request.
stop_case() {
  kill $(process_tree "$1") 2>/dev/null
  sleep 10
  kill -KILL $(process_tree "$1") 2>/dev/null
}

run_case() {
  local t=$1 log=$2 test_pid watchdog code
  (
    set -eE
    trap 'echo "failed: $BASH_COMMAND (${FUNCNAME[0]:-}, line $LINENO)" >&2' ERR
    trap 'session_stop || exit 1' EXIT
    "$t"
  ) >"$log" 2>&1 &
  test_pid=$!
  # The watchdog keeps off this script's output, and its sleep ends with it:
  # a reader of that output would otherwise wait for the sleep.
  (sleep "${TEST_TIMEOUT:-180}" && echo "timed out" >>"$log" && stop_case "$test_pid") >/dev/null 2>&1 &
  watchdog=$!
  wait "$test_pid"
  code=$?
  pkill -P "$watchdog" 2>/dev/null
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
  return $code
}
