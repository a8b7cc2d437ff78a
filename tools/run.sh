#!/usr/bin/env bash
# Starts the in-memory test server on loopback, the calls' relay (coturn) beside
# it, and the program; both servers go when the program ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${SERVER_PORT:-8765}
# Not 3478: a system coturn, which Debian starts on install, may hold it on every address.
turn_port=${TURN_PORT:-8766}
taken() {
  echo "make run: port $port is already taken; choose another one, e.g. make run SERVER_PORT=$((port + 1))" >&2
  exit 1
}
# Anything that answers on the port means the server could not listen there.
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && taken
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
if start_turn "$turn_port" "$turn_secret" "$work"; then
  pids+=("$TURN_PID")
  read -ra turn_options <<<"$(turn_url_options "$turn_port")"
  echo "relay: turn:127.0.0.1:$turn_port (coturn)"
else
  echo "relay: none; calls with the default relay setting will fail" >&2
fi

TURN_SECRET=$turn_secret node "$root/test-server/main.mjs" --port "$port" "${turn_options[@]}" >"$log" 2>&1 &
server=$!
pids+=("$server")
for _ in $(seq 100); do
  grep -q "listening on" "$log" && break
  if ! kill -0 $server 2>/dev/null; then
    grep -q EADDRINUSE "$log" && taken
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
echo "test server: http://127.0.0.1:$port (register any user name to start)"
"$root/build/merovin" "$@"
