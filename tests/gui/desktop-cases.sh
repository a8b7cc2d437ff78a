# The program on a real desktop: what the page draws with the desktop's fonts.

# The share of strongly coloured pixels (HSL saturation over a half) in the
# window's rectangle X Y WIDTH HEIGHT, in hundredths.
saturated_share() {
  import -window "$1" -crop "$4x$5+$2+$3" +repage png:- 2>/dev/null |
    convert png:- -colorspace HSL -channel G -separate +channel -threshold 50% -format '%[fx:int(mean * 100)]' info:
}

test_emoji_drawn_in_colour() {
  session_start
  start_driver
  # In the page's own font: an emoji without a colour font is a box in the text's colour.
  page_js 'const d = document.createElement("div"); d.id = "emoji"; d.textContent = "😀";
    d.style = "position:fixed;left:100px;top:100px;width:160px;height:160px;font-size:120px;line-height:160px;color:#000;background:#fff;z-index:99999";
    document.body.appendChild(d); return true' >/dev/null
  local w share n
  w=$(main_window)
  for n in $(seq 50); do
    share=$(saturated_share "$w" 100 100 160 160)
    [ "$share" -ge 10 ] && break
    sleep 0.2
  done
  expect_ge "$share" 10 "coloured share of the emoji's square (%)"
}

# Differing pixels between two pictures of one size (a tenth of a channel's
# range is no difference).
differing_pixels() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1; }

# A window of another program laid over part of the program's and taken away
# again (a desktop notification: override-redirect, so no window manager is
# told): without a compositor nothing keeps what it covered, and the region is
# drawn again from the page's last picture. The page is made still first (a
# pattern, nothing focused, no caret), so no frame of its own draws it again.
test_uncovered_region_is_drawn_again() {
  session_start
  start_driver
  page_js 'const still = document.createElement("div");
    still.style = "position:fixed;inset:0;background:repeating-linear-gradient(45deg,#f00 0 20px,#0f0 20px 40px,#00f 40px 60px)";
    document.activeElement?.blur(); document.head.replaceChildren(); document.body.replaceChildren(still); return true' >/dev/null
  local w x y width height left top=40 before=$SESSION_DIR/before.png after=$SESSION_DIR/after.png
  w=$(main_window)
  read -r x y width height <<<"$(geometry "$w")"
  left=$((width - 420))
  region_shot() { import -window "$w" -crop "400x200+$left+$top" +repage "$1" 2>/dev/null; }
  eventually_eq 100 "the pattern drawn (coloured share, %)" saturated_share "$w" "$left" "$top" 400 200
  region_shot "$before"

  mkfifo "$SESSION_DIR/cover.in"
  "$COVER" $((x + left)) $((y + top)) 400 200 <"$SESSION_DIR/cover.in" >"$SESSION_DIR/cover.out" 2>&1 &
  SESSION_PIDS+=($!)
  local cover=$! control
  exec {control}>"$SESSION_DIR/cover.in"
  wait_for "the cover to map" grep -q '^mapped$' "$SESSION_DIR/cover.out"
  eventually_eq 0 "the grey cover over the region (coloured share, %)" saturated_share "$w" "$left" "$top" 400 200
  exec {control}>&-
  wait_for "the cover to go" grep -q '^unmapped$' "$SESSION_DIR/cover.out"
  wait "$cover"
  region_redrawn() { region_shot "$after" && differing_pixels "$before" "$after"; }
  eventually_eq 0 "pixels of the uncovered region unlike before" region_redrawn
}

# Widths of one text set in each family: the page's own text (the body's and a
# heading's font) measures as Inter (and Inter Display) measure, and those differ
# from both generic families that an absent font would fall back to.
test_text_drawn_in_inter() {
  session_start
  start_driver
  expect_eq "$(page_js 'const width = family => { const s = document.createElement("span");
      s.textContent = "Съешь же ещё этих мягких булок Hamburgefonstiv 0123";
      s.style = `position:fixed;white-space:nowrap;font-size:16px;font-weight:400;letter-spacing:normal;font-family:${family}`;
      document.body.appendChild(s); const w = s.getBoundingClientRect().width; s.remove(); return w };
    const ui = width("var(--font-ui)"), display = width("var(--font-display)");
    const inter = width("Inter"), interDisplay = width("\"Inter Display\"");
    const generic = [width("serif"), width("sans-serif")];
    return [ui === inter, display === interDisplay, ...[inter, interDisplay].map(w => !generic.includes(w))]')" \
    '[true,true,true,true]' "the body's and the heading's text in Inter, which is there"
}

# --- the tray and the window's place ---------------------------------------------

# The driver started where there is no tray (yet): start_driver waits for an icon.
start_driver_without_tray() {
  program_start "$DRIVER" "$@"
  page_ready
  wait_for "the client to show its window" grep -q '^invoked show_main_window$' "$PROGRAM_OUT"
  wait_for "the window" window_viewable
}

# The icons docked in the tray's panel: the windows two levels below it.
tray_icon_count() {
  xwininfo -root -tree | awk 'match($0, /^ *0x/) { depth = RLENGTH }
    /"panel": \("panel" "trayer"\)/ { panel = depth; next }
    panel && /^ *0x/ { if (depth <= panel) exit; if (depth == panel + 6) n++ } END { print n + 0 }'
}

# Minimised: iconic, and still in the window manager's list (a taskbar shows it).
window_minimised() {
  local w
  w=$(main_window)
  xprop -id "$w" WM_STATE 2>/dev/null | grep -q 'window state: Iconic' &&
    xprop -root _NET_CLIENT_LIST | grep -qw "$(printf '0x%x' "$w")"
}

test_tray_that_starts_after_the_program_takes_the_icon() {
  session_start --no-tray
  # A session bus without a StatusNotifier watcher: the indicator is there, unseen.
  notification_service_start --bus-only
  start_driver_without_tray
  tray_start
  wait_for "the tray icon" tray_icon_shown
  sleep 1
  expect_eq "$(tray_icon_count)" 1 "icons in the tray"
  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  window_minimised && { echo "minimised instead of hidden, with a tray there" >&2; return 1; }
  tray_click 1
  wait_for "the window to show" window_viewable
  [ -z "$(popup_menus)" ] || { echo "the left release opened the menu" >&2; return 1; }
  # The menu came along: "Выход" ends the program.
  tray_menu_choose 3
  program_wait_exit 10
  expect_eq "$PROGRAM_EXIT" 0 "exit code after Выход"
}

test_without_any_tray_the_window_is_minimised_instead_of_hidden() {
  session_start --no-tray
  notification_service_start --bus-only
  start_driver_without_tray
  # Close to the tray is on: with no tray to come back from, the window is minimised.
  wmctrl -c Merovin
  wait_for "the window to minimise" window_minimised
  program_running
  xdotool windowactivate "$(main_window)"
  wait_for "the window to come back" window_viewable
  kill "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true

  # A start at log-on (start hidden is on by default) starts minimised.
  program_start "$MEROVIN" --autostart
  wait_for "the window" window_exists
  wait_for "the window to minimise" window_minimised
  sleep 3  # the page boots and must not show it either
  window_minimised || { echo "the window left its minimised state: $(map_state "$(main_window)")" >&2; return 1; }
}

test_window_hidden_in_a_tray_that_goes_away_is_minimised() {
  session_start
  start_driver
  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  # The panel ends (it crashed, say): the window is not left out of reach.
  kill "$TRAY_PID"
  wait "$TRAY_PID" 2>/dev/null || true
  wait_for "the window to minimise" window_minimised
  xdotool windowactivate "$(main_window)"
  wait_for "the window to come back" window_viewable
}

test_window_comes_back_where_it_was() {
  session_start
  start_driver
  local w
  w=$(main_window)
  xdotool windowmove "$w" 120 160 windowsize "$w" 1000 700
  eventually_eq "120 160 1000 700" "moved and resized" geometry "$w"
  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  tray_click 1
  wait_for "the window to show" window_viewable
  eventually_eq "120 160 1000 700" "the place it comes back to" geometry "$w"

  # Hidden maximised, it comes back maximised.
  page_js 'await __WEFT__.invoke("window.toggle_maximize"); return true' >/dev/null
  eventually_eq true "maximised" page_js 'return await __WEFT__.invoke("window.is_maximized")'
  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  tray_click 1
  wait_for "the window to show" window_viewable
  eventually_eq true "maximised after it came back" page_js 'return await __WEFT__.invoke("window.is_maximized")'
}

# --- tooltips ------------------------------------------------------------------------

# The program's tooltips on screen (they are top-level windows of its class).
tooltips() {
  local id
  for id in $(xwininfo -root -children | awk '/^ +0x.*: \("merovin/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP; then echo "$id"; fi
  done
}

tooltip_shown() { [ -n "$(tooltips)" ]; }

# Puts a button with a title under the pointer and waits for its tooltip.
tooltip_over_button() {
  page_js 'const b = document.createElement("button"); b.id = "tipped"; b.title = "Подсказка";
    b.style = "position:fixed;left:300px;top:300px;width:200px;height:100px;z-index:99999"; document.body.appendChild(b); return true' >/dev/null
  local x y
  read -r x y _ _ <<<"$(geometry "$(main_window)")"
  xdotool mousemove $((x + 390)) $((y + 340)) sleep 0.3 mousemove_relative 5 5
  wait_for "the tooltip" tooltip_shown
}

test_tooltip_goes_with_its_element() {
  session_start
  start_driver
  local change
  # what the page does under the resting pointer: each takes the tooltip away
  while read -r change; do
    tooltip_over_button
    page_js "$change; return true" >/dev/null
    eventually_eq "" "tooltips after: $change" tooltips
    page_js 'document.getElementById("tipped")?.remove(); return true' >/dev/null
  done <<'TABLE'
document.getElementById("tipped").remove()
document.getElementById("tipped").removeAttribute("title")
document.getElementById("tipped").style.display = "none"
TABLE
  # And at the latest when the window hides.
  tooltip_over_button
  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  eventually_eq "" "tooltips after the window hid" tooltips
}

# What the controls of the tooltip case open, and how each is closed again.
emoji_panel_open() { [ "$(page_js 'return !!document.querySelector(".emoji-pop")')" = true ]; }
emoji_panel_close() { xdotool key Escape; }
file_chooser_close() {
  xdotool windowactivate --sync "$chooser" key Escape
  wait_for "the file chooser to close" file_chooser_gone
}
window_maximized() { [ "$(page_js 'return await __WEFT__.invoke("window.is_maximized")')" = true ]; }
window_restore() { page_js 'await __WEFT__.invoke("window.toggle_maximize"); return true' >/dev/null; }

# No tooltip comes while the pointer stirs over the spot for a good while (the
# view's tooltip delay is half a second).
no_tooltip_while_stirring() {
  local n
  for n in 1 2 3 4 5 6; do
    xdotool mousemove_relative 1 1 sleep 0.1 mousemove_relative -- -1 -1
    nap 0.4
    expect_eq "$(tooltips)" "" "$1: a tooltip after ${n} stirs of the pointer" || return 1
  done
}

# A press on a control takes its tooltip away, and the tooltip stays away over
# what the control opened however the pointer stirs, until it is over another
# title, as in a browser.
test_tooltip_goes_with_what_its_control_opened() {
  session_start
  messenger_start
  click_element "[data-friend-id=\"$BORIS\"]"
  eventually_eq true "the chat's composer" page_js 'return !!document.querySelector(".composer textarea")'
  local control opened close
  while IFS='|' read -r control opened close; do
    rest_pointer_on "button[title=\"$control\"]"
    wait_for "the tooltip of $control" tooltip_shown
    xdotool click 1
    wait_for "what $control opened" "$opened"
    no_tooltip_while_stirring "$control" || return 1
    "$close"
  done <<'TABLE'
Эмодзи|emoji_panel_open|emoji_panel_close
Прикрепить файл|file_chooser_found|file_chooser_close
Развернуть|window_maximized|window_restore
TABLE
  # another title under the pointer brings tooltips back
  rest_pointer_on 'button[title="Прикрепить файл"]'
  wait_for "the tooltip of another control" tooltip_shown
}

# Rests the pointer on the middle of the page's element SELECTOR, stirred once
# as a hand leaves it, which is what shows a tooltip.
rest_pointer_on() {
  local at
  at=$(element_center "$1")
  xdotool mousemove ${at% *} ${at#* } sleep 0.2 mousemove_relative 2 2
}
