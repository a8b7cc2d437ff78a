#!/usr/bin/env bash
# The relay on a port that another program holds (UDP or TCP): start_turn says
# the port is taken, with its own status, and leaves no coturn running (coturn
# itself would try the port again for ever).
set -uo pipefail
root=$1
source "$root/tools/turn.sh"
work=$(mktemp -d)
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" && wait "$holder"
  [ -n "${TURN_PID:-}" ] && kill "$TURN_PID" 2>/dev/null && wait "$TURN_PID"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }
running() { local state; state=$(ps -o stat= -p "$1") && [[ $state != Z* ]]; }

for proto in udp tcp; do
  node -e 'const done = function () { console.log(this.address().port) };
    if (process.argv[1] === "udp") require("dgram").createSocket("udp4").bind(0, "127.0.0.1", done);
    else { const s = require("net").createServer(); s.listen(0, "127.0.0.1", done.bind(s)); }' "$proto" >"$work/held" &
  holder=$!
  for _ in $(seq 100); do [ -s "$work/held" ] && break; sleep 0.1; done
  port=$(cat "$work/held")
  mkdir "$work/$proto"
  code=0
  start_turn "$port" secret "$work/$proto" 2>"$work/$proto.err" || code=$?
  err=$(cat "$work/$proto.err")
  [ $code = 2 ] || fail "$proto port taken: status $code, not 2: $err"
  grep -q "port $port of 127.0.0.1 is already taken" <<<"$err" || fail "$proto port taken: not said: $err"
  running "$TURN_PID" && fail "$proto port taken: coturn $TURN_PID is left running"
  kill "$holder" && wait "$holder"
  holder=
done
echo "ok"
