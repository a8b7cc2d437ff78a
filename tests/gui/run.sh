#!/usr/bin/env bash
# The real-window suite: every test in its own private desktop (Xvfb, openbox,
# trayer), against build/merovin or the test driver (the same shell and
# backend, with the page reachable from the test). Prints "N passed, N failed".
#   bash tests/gui/run.sh [NAME...]   (NAME: a test function, e.g. test_window_frame)
#   GUI_BUILD=build/asan-gui bash tests/gui/run.sh   (the sanitized program and driver)
#   GUI_SKIP="NAME..."                                (cases left out, each said)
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
export GUI_LIB=$here/lib
for bin in "$MEROVIN" "$DRIVER" "$DRAG_SOURCE"; do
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
for t in "${tests[@]}"; do
  # Not in a test (||, if): the case's own set -e would be ignored in there,
  # and a failed check would no longer end its test.
  run_case "$t" "$log/$t.log"
  code=$?
  if [ $code -eq 0 ]; then
    passed=$((passed + 1))
    echo "ok      $t"
  else
    failed=$((failed + 1))
    echo "FAILED  $t"
    sed 's/^/    /' "$log/$t.log" | tail -n 30
  fi
done
rm -rf "$log"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
