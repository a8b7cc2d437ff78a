#!/usr/bin/env bash
# A real-window test that hangs in a command of its own is stopped at its
# time-out with everything it started, and its teardown still runs.
set -uo pipefail
root=$1
source "$root/tests/gui/lib/case.sh"
work=$(mktemp -d)
cleanup() {
  [ -s "$work/pid" ] && kill "$(cat "$work/pid")" 2>/dev/null
  [ -n "${runner:-}" ] && kill "$runner" 2>/dev/null && wait "$runner" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }
# (A zombie is not running: an orphan's waits for a reaper that may never come.)
running() { local state; state=$(ps -o stat= -p "$1") && [[ $state != Z* ]]; }

session_stop() { echo stopped >"$work/stopped"; }
test_stuck() { sh -c 'echo $$ >"$0/pid"; exec sleep 600' "$work"; }

(TEST_TIMEOUT=1 run_case test_stuck "$work/log"; echo $? >"$work/code") &
runner=$!
for _ in $(seq 300); do [ -s "$work/code" ] && break; sleep 0.1; done
[ -s "$work/code" ] || fail "the stuck test was not stopped by its time-out"
wait "$runner"
runner=
[ "$(cat "$work/code")" != 0 ] || fail "the stuck test passed"
grep -q "timed out" "$work/log" || fail "no word of the time-out: $(cat "$work/log")"
[ -s "$work/stopped" ] || fail "its teardown did not run"
running "$(cat "$work/pid")" && fail "its command is still running"
echo "ok"
