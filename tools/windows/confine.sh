# Keeps a throw-away Wine prefix from reaching anything outside the run's own
# folder. Sourced by tools/windows/test.sh.
#
# Wine maps drive Z: to the whole file system and links the prefix's user
# folders (Desktop, Documents, Downloads, ...) into the home folder: a test
# that cleans up its download folder would otherwise delete a user's files.
#
#   confined_home WORK       HOME=WORK/home with the user folders Wine links to,
#                            each marked as a test folder (call before wineboot)
#   confine_prefix WORK      after wineboot: drops every drive but C:, fails
#                            unless every link in the prefix leads inside WORK,
#                            then marks the prefix's own user folders as well

# The mark a test looks for before it writes into or removes from a user folder.
TEST_FOLDER_MARK=merovin-test-folder

confined_home() {
  export HOME=$1/home
  local folder
  for folder in Desktop Documents Downloads Music Pictures Videos Templates; do
    mkdir -p "$HOME/$folder" && : >"$HOME/$folder/$TEST_FOLDER_MARK" || return 1
  done
  # Wine asks xdg-user-dirs where these are: only the home's own answer counts.
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
}

confine_prefix() {
  local work link target outside=0
  work=$(readlink -f "$1")
  for link in "$WINEPREFIX"/dosdevices/*; do
    [ "${link##*/}" = c: ] || rm -f -- "$link"
  done
  while IFS= read -r -d '' link; do
    target=$(readlink -m -- "$link")
    case $target in
      "$work"/*) ;;
      *) echo "windows: $link leads to $target, outside $work: refusing to run" >&2; outside=1 ;;
    esac
  done < <(find "$WINEPREFIX" -type l -print0)
  [ -e "$WINEPREFIX/dosdevices/c:" ] || { echo "windows: the prefix has no drive C:" >&2; outside=1; }
  [ "$outside" -eq 0 ] || return 1
  # Wine makes a user folder inside the prefix instead of a link when it did
  # not find the home's (a prefix made in a hurry): that one is the run's too.
  local folder
  for folder in "$WINEPREFIX"/drive_c/users/*/{Desktop,Documents,Downloads,Music,Pictures,Videos,Templates}; do
    [ -d "$folder" ] || continue
    case $(readlink -f -- "$folder") in
      "$work"/*) : >"$folder/$TEST_FOLDER_MARK" ;;
    esac
  done
}
