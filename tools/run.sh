#!/usr/bin/env bash
# Starts the in-memory test server on loopback, the calls' relay (coturn) beside
# it, and the program; both servers go when the program ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${SERVER_PORT:-8765}

# A port that something listens on or holds, TCP or UDP, on any address.
in_use() { [ -n "$(ss -Hltun "sport = :$1")" ]; }
# The first port from $1 up that is neither in use nor one of the others given.
free_port() {
  local p=$1
  shift
  while in_use "$p" || [[ " $* " == *" $p "* ]]; do p=$((p + 1)); done
  echo "$p"
}
# The relay's port: the one asked for, or the first free one from 8766 that is
# not the server's. Not 3478: a system coturn, which Debian starts on install,
# may hold it on every address.
turn_port=${TURN_PORT:-$(free_port 8766 "$port")}

# refuse WHY VARIABLE FROM: one line that says why a port cannot be had and
# names a free one for VARIABLE, from FROM up.
refuse() {
  echo "make run: $1; choose another one, e.g. make run $2=$(free_port "$3" "$port" "$turn_port")" >&2
  exit 1
}
server_taken() { refuse "the test server's port $port is already taken" SERVER_PORT $((port + 1)); }
relay_taken() { refuse "the relay's port $turn_port is already taken" TURN_PORT $((turn_port + 1)); }

in_use "$port" && server_taken
[ "$turn_port" = "$port" ] && refuse "the test server and the relay cannot share port $port" TURN_PORT $((port + 1))
in_use "$turn_port" && relay_taken
work=$(mktemp -d)
log="$work/server.log"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

source "$root/tools/turn.sh"
turn_options=()
turn_secret=$(head -c 18 /dev/urandom | base64)
turn_status=0
start_turn "$turn_port" "$turn_secret" "$work" 2>"$work/turn.err" || turn_status=$?
if [ $turn_status = 0 ]; then
  pids+=("$TURN_PID")
  read -ra turn_options <<<"$(turn_url_options "$turn_port")"
  echo "relay: turn:127.0.0.1:$turn_port (coturn)"
elif [ $turn_status = 2 ]; then
  relay_taken
else
  cat "$work/turn.err" >&2
  echo "relay: none; calls with the default relay setting will fail" >&2
fi

TURN_SECRET=$turn_secret node "$root/test-server/main.mjs" --port "$port" "${turn_options[@]}" >"$log" 2>&1 &
server=$!
pids+=("$server")
for _ in $(seq 100); do
  grep -q "listening on" "$log" && break
  if ! kill -0 $server 2>/dev/null; then
    grep -q EADDRINUSE "$log" && server_taken
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
echo "test server: http://127.0.0.1:$port (register any user name to start)"
"$root/build/merovin" "$@"
