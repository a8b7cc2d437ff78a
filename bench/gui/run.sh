#!/usr/bin/env bash
# The program side by side with a bare WebKitGTK window showing the same page
# from the same scheme (tools/bare-webview), each run in a private desktop:
# start to first paint, resident memory of the whole process tree at rest,
# page->native round trip (timed natively) beside a bare script message with
# reply in the same page, and the stripped program size.
# Prints the figures and the budgets; exits 0 even when a budget is missed,
# but says so.   bash bench/gui/run.sh [round-trip]   (only the round trips)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
MEROVIN=$root/build/merovin
DRIVER=$root/build/tests/gui/merovin-gui-driver
BARE=$root/build/tools/bare-webview/bare-webview
RUNS=${BENCH_RUNS:-5}
for bin in "$MEROVIN" "$DRIVER" "$BARE"; do
  [ -x "$bin" ] || { echo "bench/gui: missing $bin (make build)"; exit 0; }
done
source "$root/tests/gui/lib/session.sh"
source "$root/tests/gui/lib/program.sh"

median() { sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# Milliseconds from exec to the page's first contentful paint, in a fresh desktop and profile.
start_ms() {
  session_start >/dev/null || return 1
  local t0 line
  t0=$(date +%s%N)
  program_start "$1"
  line=$(next_line "first-paint ") || { session_stop; return 1; }
  awk -v fp="${line#first-paint }" -v t0="$t0" 'BEGIN {printf "%.1f\n", fp - t0 / 1e6}'
  session_stop
}

tree_pids() {
  echo "$1"
  local child
  for child in $(ps -o pid= --ppid "$1"); do tree_pids "$child"; done
}

# Resident memory (MiB) of the program and every process it started, once at rest.
rest_rss_mib() {
  session_start >/dev/null || return 1
  program_start "$1"
  sleep 8
  local kb=0 pid rss
  for pid in $(tree_pids "$PROGRAM_PID"); do
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    kb=$((kb + ${rss:-0}))
  done
  awk -v kb="$kb" 'BEGIN {printf "%.1f\n", kb / 1024}'
  session_stop
}

invoke_stats() {
  session_start >/dev/null || return 1
  program_start "$DRIVER"
  page_ready >/dev/null 2>&1 || { session_stop; return 1; }
  page_js 'for (let i = 0; i < 100; i++) await __WEFT__.invoke("launched_at_login"); return true' >/dev/null
  echo '!stats' >&"$PROGRAM_IN"
  next_line "invoke-stats " >/dev/null
  page_js 'for (let i = 0; i < 1001; i++) await __WEFT__.invoke("launched_at_login"); return true' >/dev/null
  echo '!stats' >&"$PROGRAM_IN"
  next_line "invoke-stats "
  session_stop
}

# Our round trip and the bare equivalent (a plain script message handler that
# answers at once) in one page, in alternating blocks, so both see one load.
paired_stats() {
  session_start >/dev/null || return 1
  program_start "$DRIVER"
  page_ready >/dev/null 2>&1 || { session_stop; return 1; }
  local bare='window.webkit.messageHandlers.bare.postMessage("launched_at_login")'
  local ours='__WEFT__.invoke("launched_at_login")'
  page_js "for (let i = 0; i < 100; i++) { await $ours; await $bare; } return true" >/dev/null
  echo '!stats' >&"$PROGRAM_IN"
  next_line "invoke-stats " >/dev/null
  page_js "for (let b = 0; b < 20; b++) { for (let i = 0; i < 101; i++) await $ours; for (let i = 0; i < 101; i++) await $bare; } return true" >/dev/null
  echo '!stats' >&"$PROGRAM_IN"
  next_line "invoke-stats "
  session_stop
}

# Median p50 of each over the runs, and the ratio of the medians.
round_trips() {
  local i ours_p50=() bare_p50=() line
  for i in $(seq "$RUNS"); do
    line=$(paired_stats) || continue
    ours_p50+=("$(awk '{print $5}' <<<"$line")")
    bare_p50+=("$(awk '{print $13}' <<<"$line")")
    held=$(awk '{print $9}' <<<"$line")
  done
  rt_ours=$(printf '%s\n' "${ours_p50[@]}" | median)
  rt_bare=$(printf '%s\n' "${bare_p50[@]}" | median)
  rt_ratio=$(awk -v a="$rt_ours" -v b="$rt_bare" 'BEGIN {printf "%.2f", a / b}')
  echo "round trip p50, 2,000 calls each in alternating blocks (median of $RUNS runs): merovin ${rt_ours} ms (${ours_p50[*]}), bare script message ${rt_bare} ms (${bare_p50[*]}), ratio ${rt_ratio}; the core holds a call ${held} ms"
}

verdict() {  # verdict LABEL VALUE OP LIMIT
  if awk -v v="$2" -v l="$4" "BEGIN {exit !(v $3 l)}"; then echo "  within budget: $1"; else echo "  OVER BUDGET:   $1"; missed=1; fi
}

missed=0
if [ "${1:-}" = round-trip ]; then
  round_trips
  verdict "round trip <= 1.2 x bare (${rt_ratio} x)" "$rt_ours" "<=" "$(awk -v b="$rt_bare" 'BEGIN {print b * 1.2}')"
  exit 0
fi
echo "GUI benchmark ($RUNS runs each; medians)"
ours=$(for i in $(seq "$RUNS"); do start_ms "$DRIVER"; done | median)
bare=$(for i in $(seq "$RUNS"); do start_ms "$BARE"; done | median)
echo "start to first paint: merovin ${ours} ms, bare ${bare} ms"
ours_mem=$(for i in $(seq 3); do rest_rss_mib "$MEROVIN"; done | median)
bare_mem=$(for i in $(seq 3); do rest_rss_mib "$BARE"; done | median)
echo "resident memory at rest (process tree): merovin ${ours_mem} MiB, bare ${bare_mem} MiB"
read -r _ _ n _ p50 _ p99 <<<"$(invoke_stats)"
echo "invoke round trip over ${n:-0} calls: p50 ${p50:-?} ms, p99 ${p99:-?} ms"
round_trips
stripped=$(mktemp)
strip -o "$stripped" "$MEROVIN"
size=$(stat -c %s "$stripped")
rm -f "$stripped"
echo "stripped program: $size bytes ($(awk -v s="$size" 'BEGIN {printf "%.2f", s / 1048576}') MiB)"

echo "budgets:"
verdict "start <= 1.15 x bare ($(awk -v a="$ours" -v b="$bare" 'BEGIN {printf "%.2f", a / b}') x)" "$ours" "<=" "$(awk -v b="$bare" 'BEGIN {print b * 1.15}')"
verdict "memory <= 1.1 x bare ($(awk -v a="$ours_mem" -v b="$bare_mem" 'BEGIN {printf "%.2f", a / b}') x)" "$ours_mem" "<=" "$(awk -v b="$bare_mem" 'BEGIN {print b * 1.1}')"
verdict "round trip <= 1.2 x bare (${rt_ratio} x)" "$rt_ours" "<=" "$(awk -v b="$rt_bare" 'BEGIN {print b * 1.2}')"
verdict "invoke p50 <= 0.3 ms" "${p50:-999}" "<=" 0.3
verdict "invoke p99 <= 1 ms" "${p99:-999}" "<=" 1
verdict "stripped size <= 2 MiB" "$size" "<=" 2097152
[ $missed = 0 ] && echo "all GUI budgets met" || echo "some GUI budgets were missed (see above)"
exit 0
