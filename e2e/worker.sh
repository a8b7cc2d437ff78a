#!/usr/bin/env bash
# One worker of e2e/run.sh, inside a private network namespace of its own:
# brings loopback up, starts the calls' relay, the test server and a static
# server of the client's build, then runs test files taken one at a time from
# the queue file QUEUE until it is empty (or, with "--run SCRIPT", that script).
#   unshare -n bash e2e/worker.sh QUEUE | --run SCRIPT
# A file's output goes to build/e2e/FILE.log; it is shown as the file runs when
# this is the only worker, and whole once the file has ended when there are more.
set -euo pipefail
cd "$(dirname "$0")/.."

ip link set lo up
# The servers' logs, the relay's set-up and the queue's lock are the worker's own.
logs="$E2E_ARTIFACTS/worker-$E2E_WORKER"
mkdir -p "$logs"

children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${children[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# Starts a server in the background and waits for its "listening on" line.
start() {
  local name=$1 log="$logs/$1.log"
  shift
  "$@" >"$log" 2>&1 &
  children+=($!)
  for _ in $(seq 100); do
    grep -q '^listening on http://127.0.0.1:' "$log" && return 0
    kill -0 "${children[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  echo "e2e: worker $E2E_WORKER: $name did not start:" >&2
  cat "$log" >&2
  exit 1
}

# The calls' relay, and the test server handing out credentials for it.
source tools/turn.sh
turn_secret=$(head -c 18 /dev/urandom | base64)
start_turn "$E2E_TURN_PORT" "$turn_secret" "$logs" || exit 1
children+=("$TURN_PID")
TURN_SECRET=$turn_secret start test-server node test-server/main.mjs --port "$E2E_SERVER_PORT" $(turn_url_options "$E2E_TURN_PORT")
start static-server node e2e/static-server.mjs --port "$E2E_STATIC_PORT" --root "$E2E_WEB_DIR"

if [ "$1" = --run ]; then
  node "$2"
  exit $?
fi

queue=$1
# The queue's first line, taken off it; nothing once it is empty.
next() {
  flock "$queue.lock" bash -c 'IFS= read -r file <"$0" || exit 0; sed -i 1d "$0"; printf "%s\n" "$file"' "$queue"
}

status=0
while file=$(next) && [ -n "$file" ]; do
  log="$E2E_ARTIFACTS/$(basename "$file" .mjs).log"
  run=(node --test --test-concurrency=1 --test-reporter=spec "$file")
  passed=1
  if ((E2E_JOBS == 1)); then
    "${run[@]}" 2>&1 | tee "$log" || passed=0
  else
    "${run[@]}" >"$log" 2>&1 || passed=0
    flock "$E2E_ARTIFACTS/output.lock" cat "$log"
  fi
  ((passed)) || { status=1; echo "$file (${log#"$PWD/"})" >>"$E2E_ARTIFACTS/failed"; }
done
exit $status
