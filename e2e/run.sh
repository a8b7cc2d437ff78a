#!/usr/bin/env bash
# Browser tests: builds the client against the test server's address, then runs
# e2e/tests/*.test.mjs in Debian's Chromium, in E2E_JOBS workers side by side
# (one per two cores by default). Each worker is a private network namespace
# with only loopback up and servers of its own (e2e/worker.sh), and takes the
# next file from a queue shared by all.
set -euo pipefail
# Whatever this suite leaves running fails it: see tools/suite-guard.py.
[ "${SUITE_GUARD:-}" = "$PPID" ] || exec python3 "$(dirname "$0")/../tools/suite-guard.py" bash "$0" "$@"
cd "$(dirname "$0")/.."

export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
# Every namespace is private, so fixed ports cannot collide with anything else.
# The test server takes the port the program's own build is made for (the
# Makefile's SERVER_PORT), so that both use one build of the client.
export E2E_SERVER_PORT=8765 E2E_STATIC_PORT=47812 E2E_TURN_PORT=47813
export E2E_SERVER_URL="http://127.0.0.1:$E2E_SERVER_PORT"
export E2E_APP_URL="http://127.0.0.1:$E2E_STATIC_PORT"
export E2E_ARTIFACTS="$PWD/build/e2e"
# Its own build: build/web belongs to the program's embedding step.
export E2E_WEB_DIR="$PWD/build/e2e-web"

if [ "$(id -u)" != 0 ]; then
  echo "e2e/run.sh: needs root for a private network namespace (unshare -n)" >&2
  exit 1
fi
VITE_MEROVIN_SERVER_URL="$E2E_SERVER_URL" bash tools/build-web.sh "$E2E_WEB_DIR"
rm -rf "$E2E_ARTIFACTS" && mkdir -p "$E2E_ARTIFACTS"

# "--run SCRIPT" runs one script (a benchmark) in the same setting instead of the tests.
if [ "${1:-}" = --run ]; then
  E2E_WORKER=1 exec unshare -n bash e2e/worker.sh --run "$2"
fi

# Files given on the command line replace the full set. The slowest go first,
# so that no worker is left with one of them while the others have finished.
if [ $# -gt 0 ]; then
  files=("$@")
else
  files=()
  for name in calls composer settings hostile-server accessibility main-screen-window; do
    if [ -f "e2e/tests/$name.test.mjs" ]; then files+=("e2e/tests/$name.test.mjs"); fi
  done
  for file in e2e/tests/*.test.mjs; do
    [[ " ${files[*]} " == *" $file "* ]] || files+=("$file")
  done
fi

export E2E_JOBS=${E2E_JOBS:-$(($(nproc) / 2))}
((E2E_JOBS >= 1)) || E2E_JOBS=1
((E2E_JOBS <= ${#files[@]})) || E2E_JOBS=${#files[@]}
printf '%s\n' "${files[@]}" >"$E2E_ARTIFACTS/queue"
: >"$E2E_ARTIFACTS/failed"

workers=()
for ((i = 1; i <= E2E_JOBS; i++)); do
  E2E_WORKER=$i unshare -n bash e2e/worker.sh "$E2E_ARTIFACTS/queue" &
  workers+=($!)
done
status=0
for pid in "${workers[@]}"; do wait "$pid" || status=1; done

# Each file's own summary has been shown with it; here the whole run's.
shopt -s nullglob
awk '/^ℹ (tests|pass|fail) / { n[$2] += $3 } END { printf "e2e: %d tests, %d passed, %d failed\n", n["tests"], n["pass"], n["fail"] }' \
  /dev/null "$E2E_ARTIFACTS"/*.test.log
if [ -s "$E2E_ARTIFACTS/failed" ]; then
  echo "e2e: failed files, with their output's log:"
  sed 's/^/  /' "$E2E_ARTIFACTS/failed"
  status=1
fi
exit $status
