#!/usr/bin/env bash
# The real-window suite: every test in its own private desktop (Xvfb, openbox,
# trayer), against build/merovin or the test driver (the same shell and
# backend, with the page reachable from the test). Prints "N passed, N failed".
#   bash tests/gui/run.sh [NAME...]   (NAME: a test function, e.g. test_window_frame)
#   GUI_BUILD=build/asan-gui bash tests/gui/run.sh   (the sanitized program and driver)
#   GUI_SKIP="NAME..."                                (cases left out, each said)
#   GUI_JOBS=N                                        (cases side by side; default one per two cores)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# Whatever this suite leaves running fails it: see tools/suite-guard.py.
[ "${SUITE_GUARD:-}" = "$PPID" ] || exec python3 "$root/tools/suite-guard.py" bash "$0" "$@"
# GUI_BUILD: the build folder whose program and driver are tested (a sanitized one, say).
build=${GUI_BUILD:-$root/build}
export MEROVIN=$build/merovin
export DRIVER=$build/tests/gui/merovin-gui-driver
export DRAG_SOURCE=$build/tests/gui/merovin-gui-drag-source
export COVER=$build/tests/gui/merovin-gui-cover
export GUI_LIB=$here/lib
for bin in "$MEROVIN" "$DRIVER" "$DRAG_SOURCE" "$COVER"; do
  [ -x "$bin" ] || { echo "missing $bin: build first (make build)" >&2; exit 1; }
done

# A case file that does not parse would silently lose its tests: stop instead.
for part in lib/session.sh lib/program.sh lib/checks.sh lib/case.sh cases.sh services.sh; do
  source "$here/$part" || { echo "tests/gui/$part does not load" >&2; exit 1; }
done

if (($#)); then
  tests=("$@")
else
  mapfile -t tests < <(declare -F | awk '{print $3}' | grep '^test_')
fi
# GUI_SKIP: names left out of this run, each said.
for t in ${GUI_SKIP:-}; do
  echo "not run: $t"
  for i in "${!tests[@]}"; do [ "${tests[i]}" = "$t" ] && unset 'tests[i]'; done
done

passed=0
failed=0
# The runner's own check: a case whose first check fails must fail.
first_check_fails() { false; true; }
run_case first_check_fails /dev/null
if [ $? -eq 0 ]; then
  echo "tests/gui/run.sh: a failed check no longer fails its test" >&2
  exit 1
fi
log=$(mktemp -d /tmp/merovin-gui-logs.XXXXXX)
# GStreamer scans every plugin for its registry in a fresh home, at the first
# sound or video of each case's web view: seconds on a loaded machine, which
# the cases' media checks then wait through. One registry, made here, serves all.
export GST_REGISTRY=$log/gstreamer-registry.bin
gst-inspect-1.0 >/dev/null 2>&1 || echo "tests/gui/run.sh: no GStreamer registry made beforehand" >&2
# Mesa (software GL here) compiles the web view's shaders into a cache under
# each case's fresh home: seconds of CPU per case, the same shaders every time.
# One cache for the run serves all; Mesa shares it safely between processes.
export MESA_SHADER_CACHE_DIR=$log/mesa
# GUI_JOBS: cases run side by side, each on its desktop of its own; by default
# one per two cores, so a 2-core machine runs them one at a time. Cases that
# time what they see (listed in SOLO_CASES by their files) run after the
# others, one at a time.
jobs=${GUI_JOBS:-$(($(nproc) / 2))}
((jobs >= 1)) || jobs=1
together=()
alone=()
for t in "${tests[@]}"; do
  if [[ " ${SOLO_CASES[*]} " == *" $t "* ]]; then alone+=("$t"); else together+=("$t"); fi
done

declare -A case_of=() started_at=()
# Waits for one running case and says how it went.
case_done() {
  local pid code t
  wait -n -p pid
  code=$?
  t=${case_of[$pid]}
  unset "case_of[$pid]"
  if [ $code -eq 0 ]; then
    passed=$((passed + 1))
    echo "ok      $t ($((SECONDS - started_at[$t])) s)"
  else
    failed=$((failed + 1))
    echo "FAILED  $t ($((SECONDS - started_at[$t])) s)"
    sed 's/^/    /' "$log/$t.log" | tail -n 30
  fi
}
run_cases() {
  local limit=$1 t
  shift
  for t in "$@"; do
    while ((${#case_of[@]} >= limit)); do case_done; done
    started_at[$t]=$SECONDS
    # Not in a test (||, if): the case's own set -e would be ignored in there,
    # and a failed check would no longer end its test.
    run_case "$t" "$log/$t.log" &
    case_of[$!]=$t
  done
  while ((${#case_of[@]})); do case_done; done
}
run_cases "$jobs" "${together[@]}"
run_cases 1 "${alone[@]}"
rm -rf "$log"
echo "$passed passed, $failed failed"
# A runner that lost a case on the way must not pass.
((passed + failed == ${#tests[@]})) || { echo "tests/gui/run.sh: $((${#tests[@]} - passed - failed)) cases not run" >&2; exit 1; }
[ $failed -eq 0 ]
