#!/usr/bin/env bash
# Starts the in-memory test server on loopback and the program beside it; the
# server goes when the program ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${SERVER_PORT:-8765}
taken() {
  echo "make run: port $port is already taken; choose another one, e.g. make run SERVER_PORT=$((port + 1))" >&2
  exit 1
}
# Anything that answers on the port means the server could not listen there.
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && taken
log=$(mktemp)
node "$root/e2e/server/main.mjs" --port "$port" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$log"' EXIT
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
