#!/usr/bin/env bash
# make run's start-up when a port it wants is taken: one line that says which
# and names a port to choose instead; given that port, the test server and the
# relay both listen (never on one port), and both end with the program. In a
# private network namespace, so that the default ports are free to take.
set -uo pipefail
root=$1
if [ "${RUN_PORT_TEST_NAMESPACE:-}" != 1 ]; then
  [ "$(id -u)" = 0 ] || { echo "skipped: needs root for a private network namespace (unshare -n)"; exit 77; }
  exec unshare -n env RUN_PORT_TEST_NAMESPACE=1 bash "$0" "$@"
fi
ip link set lo up

# A copy of the tree whose program waits until told to quit.
work=$(mktemp -d)
for entry in "$root"/*; do [ "$(basename "$entry")" = build ] || ln -s "$entry" "$work/"; done
mkdir "$work/build"
printf '#!/bin/sh\necho started >"%s/started"\nwhile [ ! -e "%s/quit" ]; do sleep 0.1; done\n' "$work" "$work" >"$work/build/merovin"
chmod +x "$work/build/merovin"
holder= run=
cleanup() {
  [ -n "$run" ] && { touch "$work/quit"; wait "$run"; }
  [ -n "$holder" ] && { kill "$holder"; wait "$holder"; }
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }

# hold tcp|udp PORT: something else takes the port.
hold() {
  node -e 'const [proto, port] = process.argv.slice(1); const done = () => console.log("held");
    if (proto === "udp") require("dgram").createSocket("udp4").bind(+port, "127.0.0.1", done);
    else require("net").createServer().listen(+port, "127.0.0.1", done);' "$1" "$2" >"$work/held" &
  holder=$!
  for _ in $(seq 100); do [ -s "$work/held" ] && return; sleep 0.1; done
  fail "could not hold $1 port $2"
}

# Starts make run's script with the settings ENV... and checks that the test
# server and the relay listen, then quits the program and checks that they end.
starts() {
  local out=$work/run.out server relay sockets
  rm -f "$work/started" "$work/quit"
  env "$@" bash "$work/tools/run.sh" >"$out" 2>"$work/run.err" &
  run=$!
  for _ in $(seq 200); do [ -e "$work/started" ] && break; kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
  [ -e "$work/started" ] || fail "$*: the program was not started: $(cat "$work/run.err")"
  server=$(sed -n 's|^test server: http://127.0.0.1:\([0-9]*\) .*|\1|p' "$out")
  relay=$(sed -n 's|^relay: turn:127.0.0.1:\([0-9]*\) .*|\1|p' "$out")
  [ -n "$server" ] && [ -n "$relay" ] || fail "$*: no server or relay said: $(cat "$out" "$work/run.err")"
  ss -Hltnp "sport = :$server" | grep -q '"node"' || fail "$*: no test server listens on $server"
  sockets=$(ss -Hltunp "sport = :$relay" | grep '"turnserver"' | awk '{print $1}' | sort -u | xargs)
  [ "$sockets" = "tcp udp" ] || fail "$*: the relay does not listen on $relay, TCP and UDP: [$sockets]"
  touch "$work/quit"
  wait "$run" || fail "$*: make run ended with $?: $(cat "$work/run.err")"
  run=
  [ -z "$(ss -Hltun "sport = :$server or sport = :$relay")" ] || fail "$*: a server outlived the program"
  echo "$*: server on $server, relay on $relay"
}

# Starts make run's script with ENV..., expecting it to refuse with one line
# matching MESSAGE that advises a port for VARIABLE; then starts it so.
refuses() {
  local message=$1 variable=$2 err code=0 advised
  shift 2
  err=$(env "$@" bash "$work/tools/run.sh" 2>&1 >/dev/null) || code=$?
  [ "$code" != 0 ] || fail "$*: went on: $err"
  [ "$(wc -l <<<"$err")" = 1 ] || fail "$*: more than one line: $err"
  grep -q -- "$message" <<<"$err" || fail "$*: does not say [$message]: $err"
  advised=$(sed -n "s/.* make run $variable=\([0-9]*\)\$/\1/p" <<<"$err")
  [ -n "$advised" ] || fail "$*: does not name $variable: $err"
  echo "$*: $err"
  local given=() setting
  for setting in "$@"; do [[ $setting == "$variable="* ]] || given+=("$setting"); done
  starts "${given[@]}" "$variable=$advised"
}

# held port | settings | what make run says ("starts", or the message and the variable it names)
while IFS='|' read -r held settings expected; do
  [ -n "$held" ] && hold $held
  read -ra env <<<"$settings"
  if [ "$expected" = starts ]; then starts "${env[@]}"
  else refuses "${expected% *}" "${expected##* }" "${env[@]}"; fi
  [ -n "$holder" ] && { kill "$holder"; wait "$holder"; holder=; }
done <<'TABLE'
tcp 8765||port 8765 is already taken SERVER_PORT
|SERVER_PORT=8766|starts
udp 8766|TURN_PORT=8766|the relay's port 8766 is already taken TURN_PORT
tcp 8767|SERVER_PORT=8766 TURN_PORT=8767|the relay's port 8767 is already taken TURN_PORT
|SERVER_PORT=8770 TURN_PORT=8770|cannot share port 8770 TURN_PORT
TABLE
echo "ok"
