#!/usr/bin/env bash
# A real-window session's teardown ends the web view's helper processes of
# that session (they outlive the program and are nobody's child), and only
# those: another session's helper keeps running.
set -uo pipefail
root=$1
source "$root/tests/gui/lib/session.sh"
work=$(mktemp -d)
helpers=()
cleanup() {
  [ ${#helpers[@]} -gt 0 ] && kill -KILL "${helpers[@]}" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }
running() { local state; state=$(ps -o stat= -p "$1") && [[ $state != Z* ]]; }

# Stand-ins named as the web view's helpers are, one that ignores a polite end.
mkdir -p "$work/webkit2gtk-4.1"
printf '#!/bin/sh\ntrap "" TERM\nwhile :; do sleep 0.1; done\n' >"$work/webkit2gtk-4.1/WebKitWebProcess"
chmod +x "$work/webkit2gtk-4.1/WebKitWebProcess"
helper() {
  HOME=$1/home setsid "$work/webkit2gtk-4.1/WebKitWebProcess" </dev/null >/dev/null 2>&1 &
  helpers+=($!)
  disown $!  # no word from the shell when it is ended
}
helper "$work/ours"
helper "$work/theirs"
sleep 0.3

SESSION_DIR=$work/ours SESSION_PIDS=()
mkdir -p "$SESSION_DIR/home"
session_stop
running "${helpers[0]}" && fail "the session's helper still runs after its teardown"
running "${helpers[1]}" || fail "another session's helper was ended"
echo "ok"
