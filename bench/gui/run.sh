#!/usr/bin/env bash
# The program side by side with a bare WebKitGTK window showing the same page
# from the same scheme (tools/bare-webview), each run in a private desktop:
# start to first paint, resident memory of the whole process tree at rest,
# page->native round trip (timed natively) beside a bare script message with
# reply in the same page, opening a chat beside the same page in the bare
# window, and the stripped program size.
# Prints the figures and the budgets; exits 0 even when a budget is missed,
# but says so.   bash bench/gui/run.sh [round-trip | chat]   (only those)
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
export GUI_LIB=$root/tests/gui/lib
source "$GUI_LIB/session.sh"
source "$GUI_LIB/program.sh"
source "$GUI_LIB/checks.sh"

# Nothing without input, so that a figure that was never measured meets no budget.
median() { sort -g | awk '{a[NR] = $1} END {if (NR) print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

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

# Opening a chat of 60 messages (animations off) in the client's page of BIN
# [ARGS...] (the program, or the bare web view showing the same page): from the
# click on the friend until the chat's last row is on screen, checked once per
# frame as bench/web/main-screen.mjs does in Chromium, and the frames drawn
# meanwhile. Prints "MS FRAMES" per opening, the two chats opened in turn,
# after a few to warm up.
CHAT_WARM_UP=3
CHAT_OPENINGS=${BENCH_OPENINGS:-8}
CHAT_BLOCKS=3
# SETUP is chat-setup.mjs's answer, OPENING the opening's number.
OPEN_CHAT='const peer = SETUP.peers[OPENING % 2];
  const onScreen = () => {
    const row = document.querySelector(`.chat [data-message-id="${peer.lastId}"]`);
    if (!row) return false;
    const r = row.getBoundingClientRect();
    return r.height > 0 && r.top >= 0 && r.bottom <= innerHeight;
  };
  return await new Promise((resolve) => {
    let frames = 0;
    const check = () => {
      if (onScreen()) return resolve(`${performance.now() - start} ${frames}`);
      frames += 1;
      requestAnimationFrame(check);
    };
    const start = performance.now();
    document.querySelector(`.sidebar [data-friend-id="${peer.id}"]`).click();
    requestAnimationFrame(check);
  })'
chat_openings() {
  session_start >/dev/null || return 1
  local setup i body line
  start_test_server && setup=$(node "$here/chat-setup.mjs" "$TEST_SERVER") || { session_stop; return 1; }
  program_start "$@"
  eventually_eq '"complete"' "the page" page_js 'return document.readyState' || { session_stop; return 1; }
  page_js "localStorage.setItem('merovin_api', '$TEST_SERVER'); localStorage.setItem('merovin_token', ($setup).token);
    localStorage.setItem('merovin_prefs', JSON.stringify({ animations: false }));
    setTimeout(() => location.reload(), 0); return true" >/dev/null
  eventually_eq 2 "the two friends" page_js 'return document.querySelectorAll(".sidebar [data-friend-id]").length' ||
    { session_stop; return 1; }
  body=${OPEN_CHAT//SETUP/($setup)}
  for ((i = 0; i < CHAT_WARM_UP + CHAT_OPENINGS; i++)); do
    line=$(page_js "${body//OPENING/$i}") || break
    ((i >= CHAT_WARM_UP)) && echo "${line//\"/}"
  done
  session_stop
}

# The program's chat opening beside the bare web view's, drawing as WebKit does
# by default and as the program draws here (page_drawing.hpp in framework/gtk:
# rasterized on the CPU where there is no GPU). The three take turns, a few
# openings at a time, so that the machine's load falls on all alike.
chat_openings_side_by_side() {
  local drawn_here=default block kind figures=()
  compgen -G "/dev/dri/renderD*" >/dev/null || drawn_here=cpu
  local -A times=()
  for ((block = 0; block < CHAT_BLOCKS; block++)); do
    times[ours]+=$(chat_openings "$DRIVER")$'\n'
    times[bare]+=$(chat_openings "$BARE")$'\n'
    times[cpu]+=$(export WEBKIT_SKIA_ENABLE_CPU_RENDERING=1; chat_openings "$BARE")$'\n'
  done
  for kind in ours bare cpu; do
    figures+=("$(awk 'NF {print $1}' <<<"${times[$kind]}" | median) $(awk 'NF {print $2}' <<<"${times[$kind]}" | median)")
  done
  read -r chat_ms chat_frames <<<"${figures[0]}"
  read -r bare_chat_ms bare_chat_frames <<<"${figures[1]}"
  read -r cpu_chat_ms cpu_chat_frames <<<"${figures[2]}"
  same_chat_ms=$bare_chat_ms
  [ $drawn_here = cpu ] && same_chat_ms=$cpu_chat_ms
  echo "opening a chat of 60 messages until its last row is on screen (animations off; medians of" \
    "$((CHAT_BLOCKS * CHAT_OPENINGS)) each, frames drawn before the rows in brackets): merovin ${chat_ms} ms (${chat_frames})," \
    "bare web view ${bare_chat_ms} ms (${bare_chat_frames}) as WebKit draws by default, ${cpu_chat_ms} ms (${cpu_chat_frames})" \
    "rasterizing on the CPU (as merovin does without a GPU; here: $([ $drawn_here = cpu ] && echo "no GPU" || echo "a GPU"))"
}

verdict() {  # verdict LABEL VALUE OP LIMIT; a VALUE never measured (empty) misses
  if [ -n "$2" ] && awk -v v="$2" -v l="$4" "BEGIN {exit !(v $3 l)}"; then echo "  within budget: $1"; else echo "  OVER BUDGET:   $1"; missed=1; fi
}
chat_verdict() {
  verdict "chat opening <= 1.2 x the bare web view drawing as merovin does ($(awk -v a="$chat_ms" -v b="$same_chat_ms" 'BEGIN {printf "%.2f", a / b}') x)" \
    "$chat_ms" "<=" "$(awk -v b="$same_chat_ms" 'BEGIN {print b * 1.2}')"
}

missed=0
if [ "${1:-}" = chat ]; then
  chat_openings_side_by_side
  chat_verdict
  exit 0
fi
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
chat_openings_side_by_side
stripped=$(mktemp)
strip -o "$stripped" "$MEROVIN"
size=$(stat -c %s "$stripped")
rm -f "$stripped"
echo "stripped program: $size bytes ($(awk -v s="$size" 'BEGIN {printf "%.2f", s / 1048576}') MiB)"

echo "budgets:"
verdict "start <= 1.15 x bare ($(awk -v a="$ours" -v b="$bare" 'BEGIN {printf "%.2f", a / b}') x)" "$ours" "<=" "$(awk -v b="$bare" 'BEGIN {print b * 1.15}')"
verdict "memory <= 1.1 x bare ($(awk -v a="$ours_mem" -v b="$bare_mem" 'BEGIN {printf "%.2f", a / b}') x)" "$ours_mem" "<=" "$(awk -v b="$bare_mem" 'BEGIN {print b * 1.1}')"
verdict "round trip <= 1.2 x bare (${rt_ratio} x)" "$rt_ours" "<=" "$(awk -v b="$rt_bare" 'BEGIN {print b * 1.2}')"
chat_verdict
verdict "invoke p50 <= 0.3 ms" "${p50:-}" "<=" 0.3
verdict "invoke p99 <= 1 ms" "${p99:-}" "<=" 1
verdict "stripped size <= 2 MiB" "$size" "<=" 2097152
[ $missed = 0 ] && echo "all GUI budgets met" || echo "some GUI budgets were missed (see above)"
exit 0
