#!/usr/bin/env bash
# Browser tests: builds the client against the test server's address, then, in a
# private network namespace with only loopback up, starts the test server and a
# static server of that build and runs e2e/tests/*.test.mjs in Debian's Chromium.
set -euo pipefail
# Whatever this suite leaves running fails it: see tools/suite-guard.py.
[ "${SUITE_GUARD:-}" = "$PPID" ] || exec python3 "$(dirname "$0")/../tools/suite-guard.py" bash "$0" "$@"
cd "$(dirname "$0")/.."

export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
# The namespace is private, so fixed ports cannot collide with anything else.
SERVER_PORT=47811
STATIC_PORT=47812
TURN_PORT=47813
export E2E_TURN_PORT=$TURN_PORT
export E2E_SERVER_URL="http://127.0.0.1:$SERVER_PORT"
export E2E_APP_URL="http://127.0.0.1:$STATIC_PORT"
export E2E_ARTIFACTS="$PWD/build/e2e"
# Its own build: build/web belongs to the program's embedding step.
WEB_DIR="$PWD/build/e2e-web"

if [ "${MEROVIN_E2E_NAMESPACE:-}" != 1 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "e2e/run.sh: needs root for a private network namespace (unshare -n)" >&2
    exit 1
  fi
  VITE_MEROVIN_SERVER_URL="$E2E_SERVER_URL" npx vite build --outDir "$WEB_DIR" --emptyOutDir --logLevel warn
  rm -rf "$E2E_ARTIFACTS" && mkdir -p "$E2E_ARTIFACTS"
  exec unshare -n env MEROVIN_E2E_NAMESPACE=1 bash "$0" "$@"
fi

ip link set lo up

children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${children[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# Starts a server in the background and waits for its "listening on" line.
start() {
  local name=$1 log="$E2E_ARTIFACTS/$1.log"
  shift
  "$@" >"$log" 2>&1 &
  children+=($!)
  for _ in $(seq 100); do
    grep -q '^listening on http://127.0.0.1:' "$log" && return 0
    kill -0 "${children[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  echo "e2e/run.sh: $name did not start:" >&2
  cat "$log" >&2
  exit 1
}

# The calls' relay, and the test server handing out credentials for it.
source tools/turn.sh
turn_secret=$(head -c 18 /dev/urandom | base64)
start_turn "$TURN_PORT" "$turn_secret" "$E2E_ARTIFACTS" || exit 1
children+=("$TURN_PID")
TURN_SECRET=$turn_secret start test-server node test-server/main.mjs --port "$SERVER_PORT" $(turn_url_options "$TURN_PORT")
start static-server node e2e/static-server.mjs --port "$STATIC_PORT" --root "$WEB_DIR"

# "--run SCRIPT" runs one script (a benchmark) in the same setting instead of the tests.
if [ "${1:-}" = --run ]; then
  node "$2"
  exit $?
fi

# Files given on the command line replace the full set.
if [ $# -gt 0 ]; then files=("$@"); else files=(e2e/tests/*.test.mjs); fi
status=0
node --test --test-concurrency=1 --test-reporter=spec "${files[@]}" || status=$?
exit $status
