#!/usr/bin/env bash
# Runs every libFuzzer target of build/fuzz for a bounded time, side by side,
# each from its kept inputs (fuzz/corpus/<target>) into a working corpus under
# build/fuzz/corpus. Prints the runs each reached; a crash leaves its input in
# build/fuzz/crashes (mend it, then keep the input in fuzz/corpus/<target>).
#   FUZZ_SECONDS (default 600) and FUZZ_RUNS (default 10000000) bound each run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/fuzz
seconds=${FUZZ_SECONDS:-600}
runs=${FUZZ_RUNS:-10000000}
mkdir -p "$out/crashes"
# A smaller quarantine keeps a long run's memory within libFuzzer's limit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32:malloc_context_size=8}
# every target the fuzzing build made (fuzz/CMakeLists.txt names them)
targets=()
for binary in "$out"/fuzz/*_fuzz; do
  name=${binary##*/}
  targets+=("${name%_fuzz}")
done
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$out/corpus/$target"
  "$out/fuzz/${target}_fuzz" -runs="$runs" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$target-" "$out/corpus/$target" "$root/fuzz/corpus/$target" \
    >"$out/$target.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for target in "${targets[@]}"; do
  executed=$(awk '/stat::number_of_executed_units/ {print $2}' "$out/$target.log")
  echo "fuzz $target: ${executed:-?} runs"
  grep -E "^==[0-9]+==ERROR|deadly signal|SUMMARY" "$out/$target.log" | head -3
done
ls "$out/crashes" | sed 's/^/crash input: /'
exit $status
