#!/usr/bin/env bash
# Every benchmark, one after another; each prints its own figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
for bench in build/bench/merovin_bench_*; do
  [ -x "$bench" ] && "$bench"
done
bash bench/gui/run.sh
node bench/web/message-latency.mjs
bash e2e/run.sh --run bench/web/call-connect.mjs
