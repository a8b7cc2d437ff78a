#!/usr/bin/env bash
# make run with the test server's port taken: one line that says so and how to
# choose another port, and no stack trace.
set -euo pipefail
root=$1
holder_out=$(mktemp)
node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => console.log(s.address().port))' >"$holder_out" &
holder=$!
trap 'kill $holder 2>/dev/null; rm -f "$holder_out"' EXIT
for _ in $(seq 50); do [ -s "$holder_out" ] && break; sleep 0.1; done
port=$(cat "$holder_out")
code=0
err=$(SERVER_PORT=$port bash "$root/tools/run.sh" 2>&1 >/dev/null) || code=$?
[ "$code" != 0 ] || { echo "run.sh went on with the port taken"; exit 1; }
[ "$(wc -l <<<"$err")" = 1 ] || { echo "more than one line: $err"; exit 1; }
grep -q "port $port is already taken" <<<"$err" || { echo "does not say the port is taken: $err"; exit 1; }
grep -q "SERVER_PORT=" <<<"$err" || { echo "does not say how to choose another: $err"; exit 1; }
echo "ok"
