# The program's first moments: what the window shows before its page has
# painted, and what it writes on its error output in ordinary use.

# Mean luminance of a picture (PNG on standard input), in hundredths.
luminance() { convert png:- -colorspace Gray -format '%[fx:int(mean * 100)]' info:; }

# The main window once it is on screen, asked once (main_window asks again
# when it finds none, which would miss the window's first moments).
mapped_main_window() {
  local id
  for id in $(xdotool search --name '^Merovin$' 2>/dev/null || true); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q NORMAL || continue
    [ "$(map_state "$id")" = IsViewable ] && { echo "$id"; return; }
  done
  return 0
}

# Pictures of the window as fast as they come: alone.
SOLO_CASES+=(test_window_dark_from_its_first_frame)
test_window_dark_from_its_first_frame() {
  session_start
  program_start "$MEROVIN"
  local w= n frame=$SESSION_DIR/frame.png lums=() colours=0
  for n in $(seq 500); do
    w=$(mapped_main_window)
    [ -n "$w" ] && break
    sleep 0.02
  done
  [ -n "$w" ] || { echo "the window never mapped" >&2; return 1; }
  # Every picture from the map on, as fast as they come, until the page has drawn.
  for n in $(seq 300); do
    import -window "$w" png:"$frame" 2>/dev/null || continue
    lums+=("$(luminance <"$frame")")
    colours=$(convert "$frame" -format '%k' info:)
    [ "$colours" -ge 3 ] && break
  done
  expect_ge "$colours" 3 "colours once the page has drawn"
  local lum
  for lum in "${lums[@]}"; do
    [ "$lum" -le 20 ] || { echo "a light picture (luminance ${lum}%) among: ${lums[*]}" >&2; return 1; }
  done
}

# Lines of the kinds GLib and GTK write when something is wrong.
program_warnings() { grep -E 'CRITICAL|WARNING' "$SESSION_DIR/program.err" || true; }

file_chooser_gone() { ! xdotool search --onlyvisible --name '^Select Files?$' >/dev/null 2>&1; }
# Sets chooser to the shown chooser's window ("Select Files" for an input that
# takes several). A search fails now and then when a window it walks past goes
# away meanwhile, so it is only one try of wait_for.
chooser=
file_chooser_found() { chooser=$(xdotool search --onlyvisible --name '^Select Files?$' 2>/dev/null | head -1); [ -n "$chooser" ]; }

test_start_and_the_file_chooser_write_no_warnings() {
  session_start
  start_driver
  eventually_eq true "the title bar is drawn" page_js 'return !!document.querySelector(".titlebar")'
  expect_eq "$(program_warnings)" "" "warnings at start"
  # The tray icon's window still carries the icon's id as its class (the tray sorts by it).
  expect_eq "$(xwininfo -root -tree | grep -c '("main" "main")')" 1 "tray icon windows of the class main"

  # A file input, clicked for real (a chooser opens only from a user's click), then the chooser cancelled.
  page_js 'const i = document.createElement("input"); i.type = "file"; i.id = "picker";
    i.style = "position:fixed;left:200px;top:200px;width:300px;height:100px;z-index:99999";
    window.__cancelled = false; i.addEventListener("cancel", () => { __cancelled = true });
    document.body.appendChild(i); return true' >/dev/null
  click_element '#picker'
  wait_for "the file chooser" file_chooser_found
  xdotool windowactivate --sync "$chooser" key Escape
  wait_for "the file chooser to close" file_chooser_gone
  eventually_eq true "the page told of the cancel" page_js 'return __cancelled'
  expect_eq "$(program_warnings)" "" "warnings after the file chooser"
}
