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

# --- the window's place ---------------------------------------------------------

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
