#!/usr/bin/env bash
# The Windows suite's prefix confinement, on a fake prefix: a link out of the
# run's folder refuses the run; the user folders the test may write into get
# the test's mark, whether Wine linked them to the run's home or made them
# inside the prefix; a folder elsewhere never does.
set -euo pipefail
root=$1
work=$(mktemp -d) outside=$(mktemp -d)
trap 'rm -rf "$work" "$outside"' EXIT
source "$root/tools/windows/confine.sh"
export WINEPREFIX=$work/prefix
confined_home "$work"
users=$WINEPREFIX/drive_c/users/someone
mkdir -p "$users/Documents" "$WINEPREFIX/dosdevices"
ln -s ../drive_c "$WINEPREFIX/dosdevices/c:"
ln -s / "$WINEPREFIX/dosdevices/z:"
ln -s "$HOME/Desktop" "$users/Desktop"
mkdir -p "$users/Downloads"  # made by Wine instead of a link

confine_prefix "$work" 2>/dev/null
[ ! -e "$WINEPREFIX/dosdevices/z:" ] || { echo "drive Z: kept"; exit 1; }
for folder in Desktop Documents Downloads; do
  [ -e "$users/$folder/$TEST_FOLDER_MARK" ] || { echo "$folder not marked"; exit 1; }
done

ln -s "$outside" "$users/Music"
if confine_prefix "$work" 2>/dev/null; then echo "a link out of the run was accepted"; exit 1; fi
[ ! -e "$outside/$TEST_FOLDER_MARK" ] || { echo "a folder outside the run was marked"; exit 1; }
echo "ok"
