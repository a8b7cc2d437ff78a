# One test of the suite, in a subshell of its own: its desktop and program end
# with it, whatever happens, and a test that hangs is stopped after TEST_TIMEOUT
# seconds with every process it started.
#
#   run_case NAME LOG   runs the test function NAME, its output to LOG; answers its status
#   SOLO_CASES+=(NAME)  a case that times what it sees: run.sh runs it alone

SOLO_CASES=()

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
  local t=$1 log=$2 test_pid timer ended code
  (
    set -eE
    trap 'echo "failed: $BASH_COMMAND (${FUNCNAME[0]:-}, line $LINENO)" >&2' ERR
    trap 'session_stop || exit 1' EXIT
    "$t"
  ) >"$log" 2>&1 &
  test_pid=$!
  # The timer is this shell's own child, as the test is, so whichever ends
  # first is known and the other is ended with nothing left behind (a timer
  # inside a subshell could still be starting when the subshell was ended).
  # It keeps off this script's output: a reader of it would wait for the sleep.
  sleep "${TEST_TIMEOUT:-180}" >/dev/null 2>&1 &
  timer=$!
  wait -n -p ended "$test_pid" "$timer"
  code=$?
  if [ "$ended" = "$test_pid" ]; then
    kill "$timer" 2>/dev/null
    wait "$timer" 2>/dev/null
  else
    echo "timed out" >>"$log"
    stop_case "$test_pid" >/dev/null 2>&1
    wait "$test_pid"
    code=$?
  fi
  return $code
}
