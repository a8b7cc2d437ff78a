#!/usr/bin/env bash
# Every benchmark, one after another; each prints its own figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
for bench in build/bench/merovin_bench_*; do
  [ -x "$bench" ] && "$bench"
done
bash bench/gui/run.sh
node bench/web/asset-sizes.mjs
node bench/web/message-latency.mjs
# Chromium only on loopback: inside a private network namespace, which needs root.
if [ "$(id -u)" = 0 ]; then
  unshare -n bash -c 'ip link set lo up && node bench/web/chat-render.mjs && exec node bench/web/long-chat.mjs'
else
  echo "chat view benchmark skipped: needs root for a private network namespace (unshare -n)"
fi
bash e2e/run.sh --run bench/web/call-connect.mjs
bash e2e/run.sh --run bench/web/main-screen.mjs
bash e2e/run.sh --run bench/web/burst.mjs
