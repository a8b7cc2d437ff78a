#!/usr/bin/env bash
# tools/setup.sh waits while another apt holds the package lock, says so, and
# installs once the lock is free; any other failure of apt-get still fails it.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools" "$work/bin"
cp "$root/tools/setup.sh" "$work/tools/"
echo "some-package" >"$work/tools/apt-packages.txt"
# The SDK's restore is not this test's concern: a stand-in that does nothing.
mkdir -p "$work/tools/webview2"
echo 'exit 0' >"$work/tools/webview2/sdk.sh"
# dpkg-query: nothing installed. apt-get: locked for the first LOCKED calls.
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
exit 1
SH
cat >"$work/bin/apt-get" <<'SH'
#!/bin/sh
n=$(cat "$STATE" 2>/dev/null || echo 0); echo $((n + 1)) >"$STATE"
if [ "$n" -lt "$LOCKED" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
[ -n "$BROKEN" ] && { echo "E: Unable to locate package some-package" >&2; exit 100; }
echo "apt-get $*" >>"$CALLS"
SH
chmod +x "$work/bin/"*
run() { PATH="$work/bin:$PATH" STATE="$work/state" CALLS="$work/calls" SETUP_LOCK_POLL=0 "$@" bash "$work/tools/setup.sh"; }

out=$(LOCKED=3 BROKEN= run env 2>&1) || { echo "setup failed while waiting: $out"; exit 1; }
grep -q "waiting for the package manager's lock" <<<"$out" || { echo "no word of the wait: $out"; exit 1; }
[ "$(grep -c 'waiting' <<<"$out")" = 1 ] || { echo "said more than once: $out"; exit 1; }
grep -q "apt-get install .*some-package" "$work/calls" || { echo "never installed: $(cat "$work/calls")"; exit 1; }

rm -f "$work/state" "$work/calls"
if out=$(LOCKED=0 BROKEN=1 run env 2>&1); then echo "a broken install passed: $out"; exit 1; fi
grep -q "Unable to locate package" <<<"$out" || { echo "apt's error was not shown: $out"; exit 1; }
echo "ok"
