#!/usr/bin/env bash
# tools/suite-guard.py: a suite that leaves a process running (a child, or a
# daemon in a session of its own) fails, names it and has it ended; one that
# ends what it starts keeps its own status; processes that are not the suite's
# are neither named nor ended.
set -uo pipefail
root=$1
guard=$root/tools/suite-guard.py
export SUITE_GUARD_GRACE=0.5
work=$(mktemp -d)
bystander=
cleanup() {
  [ -n "$bystander" ] && kill "$bystander" && wait "$bystander"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }
running() { local state; state=$(ps -o stat= -p "$1") && [[ $state != Z* ]]; }

# Another suite's process, or anyone's, already running beside this one.
sleep 900 &
bystander=$!

# the suite's script | its status under the guard | what the guard names as left
while IFS='|' read -r script expected left; do
  echo "$script" >"$work/suite.sh"
  code=0
  python3 "$guard" bash "$work/suite.sh" >"$work/out" 2>"$work/err" || code=$?
  [ "$code" = "$expected" ] || fail "[$script]: status $code, not $expected: $(cat "$work/err")"
  named=$(sed -n 's/^  [0-9]* //p' "$work/err" | sort | xargs)
  [ "$named" = "$left" ] || fail "[$script]: named [$named], not [$left]: $(cat "$work/err")"
  for pid in $(sed -n 's/^  \([0-9]*\) .*/\1/p' "$work/err"); do
    running "$pid" && fail "[$script]: $pid is still running"
  done
done <<'TABLE'
exit 0|0|
exit 3|3|
sleep 600 & kill $!; wait|0|
sleep 601 &|1|sleep 601
setsid sh -c 'sleep 602 & exit 0'|1|sleep 602
sleep 603 & sleep 604 & exit 4|4|sleep 603 sleep 604
TABLE
running "$bystander" || fail "a process outside the suite was ended"

# A runner's own first line runs it under the guard, once, with its arguments.
cat >"$work/runner.sh" <<SH
[ "\${SUITE_GUARD:-}" = "\$PPID" ] || exec python3 "$guard" bash "\$0" "\$@"
echo "run with: \$*"
sleep 605 &
SH
code=0
bash "$work/runner.sh" a 'b c' >"$work/out" 2>"$work/err" || code=$?
[ "$(cat "$work/out")" = "run with: a b c" ] || fail "runner: ran as [$(cat "$work/out")]"
[ $code = 1 ] && grep -q "^  [0-9]* sleep 605$" "$work/err" || fail "runner: not guarded: status $code, $(cat "$work/err")"
echo "ok"
