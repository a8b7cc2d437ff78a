# The real window and tray of merovin.exe under Wine on a private X desktop
# (tests/gui/lib/session.sh: Xvfb, openbox, trayer), with the stand-in web
# view beside it in place of the system's. Sourced by tools/windows/test.sh,
# which runs each case through its check(); every case leaves the program
# running as the next expects, and the last ends it from the tray menu.
#
#   real_window_start DIR   starts DIR\merovin.exe (DIR a Windows path, also
#                           holding merovin_tray_probe.exe)
#   real_window_stop        ends it if it still runs

REAL_PID=
REAL_WINDOW=
REAL_DIR=

real_window_start() {
  REAL_DIR=$1
  wine "$1\\merovin.exe" >"$SESSION_DIR/merovin.out" 2>"$SESSION_DIR/merovin.err" &
  REAL_PID=$!
  wait_for "the Merovin window" find_real_window
}

real_window_stop() {
  if [ -n "$REAL_PID" ] && kill -0 "$REAL_PID" 2>/dev/null; then
    kill "$REAL_PID" 2>/dev/null
    wait "$REAL_PID" 2>/dev/null
  fi
  REAL_PID=
}

find_real_window() {
  REAL_WINDOW=$(xdotool search --onlyvisible --name '^Merovin$' 2>/dev/null | head -1)
  [ -n "$REAL_WINDOW" ]
}

# "x y width height" of a window, from xwininfo.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

map_state() { xwininfo -id "$REAL_WINDOW" | awk '/Map State/ {print $NF}'; }
shown() { [ "$(map_state)" = IsViewable ]; }
hidden() { [ "$(map_state)" != IsViewable ] && kill -0 "$REAL_PID" 2>/dev/null; }

# The tray icon: Wine's icon window (of explorer.exe) docked in trayer's
# panel, which may also hold the empty slots of icons gone before; its centre.
tray_icon_centre() {
  local panel
  panel=$(xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {print $1; exit}')
  [ -n "$panel" ] || return 1
  xwininfo -tree -id "$panel" | awk '/"explorer.exe"/ {
      split($(NF-1), size, /[x+]/); split($NF, at, "+");
      print at[2] + int(size[1] / 2), at[3] + int(size[2] / 2); exit }' | grep .
}

# Wine's own hit test at the icon's centre finds the icon (tests/windows/tray_probe.cpp).
icon_in_reach() {
  # shellcheck disable=SC2086
  wine "$REAL_DIR\\merovin_tray_probe.exe" $1 >"$SESSION_DIR/probe.out" 2>/dev/null
}

click_tray_icon() {  # click_tray_icon BUTTON
  local at
  wait_for "a tray icon docked" tray_icon_centre >/dev/null ||
    { xwininfo -root -tree | grep -A6 '"panel"'; return 1; }
  at=$(tray_icon_centre)
  [ -n "${WINDOWS_DEBUG:-}" ] && { echo "tray icon at $at"; xwininfo -root -tree | grep -A6 '"panel"'; }
  wait_for "the tray icon within Wine's reach" icon_in_reach "$at" ||
    { tr -d '\r' <"$SESSION_DIR/probe.out"; xwininfo -root -tree | grep -A6 '"panel"'; return 1; }
  # The icon hears the pointer arrive before the press.
  # shellcheck disable=SC2086
  xdotool mousemove $at sleep 0.3 click "$1"
}

# The tray menu: a top-level window of the program that is neither its
# window nor one of Wine's 1x1 helpers.
tray_menu() {
  xwininfo -root -children | awk '/"merovin.exe"/ && !/"Merovin"/ && !/"Default IME"/ && !/ 1x1\+/ {print $1; exit}'
}
menu_open() { local m; m=$(tray_menu); [ -n "$m" ] && xwininfo -id "$m" | grep -q IsViewable; }
menu_closed() { ! menu_open; }

choose_tray_item() {  # choose_tray_item N (1..3): opens the menu and picks the N-th item
  click_tray_icon 3 || return 1
  wait_for "the tray menu" menu_open || return 1
  read -r x y w h < <(geometry_of "$(tray_menu)")
  xdotool mousemove $((x + w / 2)) $((y + h * (2 * $1 - 1) / 6)) click 1
}

hide_by_closing() {
  hidden && return 0
  wmctrl -c Merovin && wait_for "the window hidden to the tray" hidden
}

case_window_size_place_and_frame() {
  local x y w h wx wy ww wh
  read -r x y w h < <(geometry_of "$REAL_WINDOW")
  read -r wx wy ww wh < <(xprop -root _NET_WORKAREA | tr -d ',' | awk '{print $3, $4, $5, $6}')
  echo "window ${w}x${h}+${x}+${y}, work area ${ww}x${wh}+${wx}+${wy}"
  xprop -id "$REAL_WINDOW" _NET_FRAME_EXTENTS _MOTIF_WM_HINTS
  [ "$w" = 1180 ] && [ "$h" = 780 ] &&
    [ "$x" = $((wx + (ww - w) / 2)) ] && [ "$y" = $((wy + (wh - h) / 2)) ] &&
    xprop -id "$REAL_WINDOW" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0$' &&
    xprop -id "$REAL_WINDOW" _MOTIF_WM_HINTS | grep -q '= 0x[0-9a-f]*, 0x[0-9a-f]*, 0x0,'
}

# A press on the bottom-right corner, over the web view's own window, drags the border.
case_edges_resize() {
  local x y w h w2 h2 px py
  read -r x y w h < <(geometry_of "$REAL_WINDOW")
  px=$((x + w - 2)) py=$((y + h - 2))
  # Paced: the window manager takes the move over from Wine only after the press.
  xdotool mousemove $px $py sleep 0.3 mousedown 1 sleep 0.3 mousemove $((px + 20)) $((py + 15)) sleep 0.3 \
    mousemove $((px + 40)) $((py + 30)) sleep 0.3 mouseup 1
  wait_for "the resize" bash -c "xwininfo -id $REAL_WINDOW | grep -q 'Width: $((w + 40))'"
  read -r x y w2 h2 < <(geometry_of "$REAL_WINDOW")
  echo "resized from ${w}x${h} to ${w2}x${h2}"
  [ "$w2" = $((w + 40)) ] && [ "$h2" = $((h + 30)) ]
}

case_close_hides_to_tray() { hide_by_closing; }

case_left_click_shows() {
  click_tray_icon 1 && wait_for "the window shown" shown && menu_closed
}

case_right_click_opens_menu_only() {
  hide_by_closing || return 1
  click_tray_icon 3 && wait_for "the tray menu" menu_open || return 1
  local x y w h
  read -r x y w h < <(geometry_of "$(tray_menu)")
  echo "tray menu ${w}x${h}"
  hidden || return 1
  xdotool key Escape
  # Closed by a click elsewhere if the key did not reach it.
  menu_closed || xdotool mousemove 800 600 click 1
  wait_for "the tray menu closed" menu_closed && hidden
}

case_open_item_shows() { hide_by_closing && choose_tray_item 1 && wait_for "the window shown" shown; }
case_settings_item_shows() { hide_by_closing && choose_tray_item 2 && wait_for "the window shown" shown; }

case_quit_item_ends_with_0() {
  choose_tray_item 3 || return 1
  local code
  wait_for "merovin.exe to end" bash -c "! kill -0 $REAL_PID 2>/dev/null" || return 1
  wait "$REAL_PID"
  code=$?
  REAL_PID=
  echo "merovin.exe ended with $code"
  [ "$code" = 0 ]
}
