# The real-window tests. Each runs in a fresh desktop (run.sh starts none:
# every test calls session_start itself, so a test may choose its desktop).

# --- helpers -----------------------------------------------------------------

start_merovin() {
  program_start "$MEROVIN" "$@"
  wait_for "the tray icon" tray_icon_shown
  wait_for "the window" window_exists
}

start_driver() {
  program_start "$DRIVER" "$@"
  page_ready
  wait_for "the tray icon" tray_icon_shown
  # The client shows the window itself once it has started: a test that
  # hides it before then would see it come back.
  wait_for "the client to show its window" grep -q '^invoked show_main_window$' "$PROGRAM_OUT"
  wait_for "the window" window_viewable
}

tray_icon_shown() { [ -n "$(tray_icon_center)" ]; }
window_exists() { [ -n "$(main_window)" ]; }
window_viewable() { [ "$(map_state "$(main_window)")" = IsViewable ]; }
window_hidden() { [ "$(map_state "$(main_window)")" = IsUnMapped ]; }
window_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(main_window)" ]; }

# "X Y WIDTH HEIGHT" of a window, outer position on the screen.
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Fields LIST (of "X Y WIDTH HEIGHT", as cut takes them: 3,4 the size) of a window's geometry.
geometry_of() { geometry "$1" | cut -d' ' -f"$2"; }

# The usable area of the screen (without the tray's panel): "X Y WIDTH HEIGHT".
work_area() { xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}'; }

tray_click() {
  local xy
  xy=$(tray_icon_center)
  xdotool mousemove ${xy% *} ${xy#* } click "$@"
}

# Viewable override-redirect windows taller than a tooltip: "ID X Y WIDTH HEIGHT".
popup_menus() {
  local id info
  for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    grep -q 'Override Redirect State: yes' <<<"$info" || continue
    awk -v id="$id" '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2}
      /Height:/ {h=$2} END {if (h > 40) print id, x, y, w, h}' <<<"$info"
  done
}

menu_shown() { [ -n "$(popup_menus)" ]; }

# Right-clicks the tray icon and picks the menu's item number N (from 1).
tray_menu_choose() {
  tray_click 3
  wait_for "the tray menu" menu_shown
  local keys=() i
  for i in $(seq "$1"); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
}

# Starts a page of another origin (lib/SCRIPT) on loopback; sets FOREIGN_PORT.
# Not in $(...): the teardown ends only what this shell recorded.
foreign_server_start() {
  node "$GUI_LIB/$1" >"$SESSION_DIR/foreign.out" &
  SESSION_PIDS+=($!)
  wait_for "the foreign server" grep -q listening "$SESSION_DIR/foreign.out"
  FOREIGN_PORT=$(awk '{print $3}' "$SESSION_DIR/foreign.out")
}

# (import without a window id would wait for a click.)
colours_of_window() { [ -n "$1" ] && import -window "$1" png:- 2>/dev/null | convert png:- -format '%k' info:; }
page_drawn() { [ "$(colours_of_window "$1")" -ge 3 ] 2>/dev/null; }

# --- the window ---------------------------------------------------------------

# Holds the press until the fields FIELDS (as geometry_of takes them) of window
# W read "VALUES", stirring the pointer a pixel and back as a hand does, then
# lets go: the window follows the pointer's steps only once the program and the
# window manager have taken up the move or the resize, which on a loaded
# machine may be after the drag's last step.
release_once_at() {
  local n
  for ((n = 0; n < 20; n++)); do
    [ "$(geometry_of "$1" "$2")" = "$3" ] && break
    xdotool mousemove_relative 1 0 sleep 0.1 mousemove_relative -- -1 0
    nap 0.4
  done
  xdotool mouseup 1
}

test_window_frame() {
  session_start
  start_merovin
  local w
  w=$(main_window)
  expect_eq "$(xdotool getwindowname "$w")" "Merovin" "title"
  read -r x y width height <<<"$(geometry "$w")"
  read -r ax ay aw ah <<<"$(work_area)"
  expect_eq "$width x $height" "1180 x 780" "inner size"
  expect_eq "$x $y" "$((ax + (aw - 1180) / 2)) $((ay + (ah - 780) / 2))" "centred in the work area"
  expect_eq "$(xprop -id "$w" _MOTIF_WM_HINTS | sed 's/.*= //')" "0x2, 0x0, 0x0, 0x0, 0x0" "no decorations asked"
  expect_eq "$(xprop -id "$w" _NET_FRAME_EXTENTS | sed 's/.*= //')" "0, 0, 0, 0" "no frame from the window manager"
  expect_match "$(xprop -id "$w" WM_NORMAL_HINTS)" "minimum size: 900 by 600" "minimum size hint"
  if xprop -id "$w" WM_NORMAL_HINTS | grep -q "maximum size"; then echo "a maximum size is set" >&2; return 1; fi
  if xprop -id "$w" _NET_WM_STATE | grep -q SKIP_TASKBAR; then echo "no taskbar entry" >&2; return 1; fi
  expect_match "$(xprop -id "$w" _NET_WM_ICON | head -n1)" "Icon \\(16 x 16\\)" "the default icon (16 by 16) is the window's"
  eventually_eq "$w" "focus at creation" xdotool getactivewindow

  # The window manager keeps to the minimum when asked for less.
  xdotool windowsize "$w" 500 300
  eventually_eq "900 600" "size held at the minimum" geometry_of "$w" 3,4

  # The edge zones resize: the bottom-right corner, then the left edge.
  xdotool windowsize "$w" 1000 700
  eventually_eq "1000 700" "resized to start from" geometry_of "$w" 3,4
  read -r x y width height <<<"$(geometry "$w")"
  xdotool mousemove $((x + width - 2)) $((y + height - 2)) mousedown 1 sleep 0.2 \
    mousemove_relative 40 30 sleep 0.2 mousemove_relative 20 10
  release_once_at "$w" 3,4 "$((width + 60)) $((height + 40))"
  eventually_eq "$((width + 60)) $((height + 40))" "resized from the corner" geometry_of "$w" 3,4
  read -r x2 y2 width2 height2 <<<"$(geometry "$w")"
  xdotool mousemove $((x2 + 2)) $((y2 + 300)) mousedown 1 sleep 0.2 \
    mousemove_relative -- -30 0 sleep 0.2 mousemove_relative -- -20 0
  release_once_at "$w" 1,3 "$((x2 - 50)) $((width2 + 50))"
  eventually_eq "$((x2 - 50)) $((width2 + 50))" "resized from the left edge" geometry_of "$w" 1,3
}

test_page_rendered() {
  session_start
  start_merovin
  local w
  w=$(main_window)
  wait_for "the page to draw" page_drawn "$w"
}

test_no_display_fails_clearly() {
  local err code=0
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS=disabled: "$MEROVIN" 2>&1 >/dev/null) || code=$?
  expect_eq "$code" 101 "exit code"
  expect_match "$err" "^error while running Merovin: .*graphical session is needed" "message"
}

# --- close, tray and menu -------------------------------------------------------

test_close_hides_and_tray_brings_back() {
  session_start
  start_driver
  page_js 'window.__state = "kept"; return true' >/dev/null
  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  sleep 0.5
  program_running || { echo "the process ended" >&2; return 1; }
  tray_icon_shown || { echo "the tray icon went away" >&2; return 1; }

  # A press alone does nothing; the release shows and focuses.
  local xy
  xy=$(tray_icon_center)
  xdotool mousemove ${xy% *} ${xy#* } mousedown 1
  sleep 0.5
  window_hidden || { echo "shown on the press (map state: $(map_state "$(main_window)"))" >&2; return 1; }
  xdotool mouseup 1
  wait_for "the window to show" window_viewable
  wait_for "the window to take the focus" window_active
  expect_eq "$(page_js 'return window.__state')" '"kept"' "page state after hiding"
  [ -z "$(popup_menus)" ] || { echo "the left release opened the menu" >&2; return 1; }
}

test_tray_menu_quit_ends_with_0() {
  session_start
  start_merovin
  wait_for "the window" window_viewable
  tray_click 3
  wait_for "the tray menu" menu_shown
  # The menu opens at the pointer.
  local id mx my mw mh xy
  read -r id mx my mw mh <<<"$(popup_menus | head -n1)"
  xy=$(tray_icon_center)
  expect_match "$(( (${xy% *} - mx) ** 2 < 400 ** 2 && (${xy#* } - my) ** 2 < 100 ** 2 ))" "^1$" "menu near the pointer"
  window_viewable || { echo "the right click changed the window" >&2; return 1; }
  xdotool key Down Down Down Return
  program_wait_exit 10
  expect_eq "$PROGRAM_EXIT" 0 "exit code after Выход"
}

test_tray_settings_shows_and_emits() {
  session_start
  start_driver
  page_js 'window.__got = []; await __WEFT__.listen("tray-open-settings", p => __got.push(p)); return true' >/dev/null
  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  tray_menu_choose 2
  wait_for "the window to show" window_viewable
  eventually_eq '[null]' "events the page received" page_js 'return __got'
}

test_close_quits_when_close_to_tray_off() {
  session_start
  # The client sends its own preference (on) as it boots, before it asks for
  # its window, which start_driver waits for: ours comes after it.
  start_driver
  expect_eq "$(page_js 'return await __WEFT__.invoke("set_close_to_tray", {value: false})')" null "answer"
  wmctrl -c Merovin
  program_wait_exit 10
  expect_eq "$PROGRAM_EXIT" 0 "exit code after the close"
}

test_autostart_starts_hidden_in_tray() {
  session_start
  start_merovin --autostart
  # Give the page time to boot: it must not show the window either.
  sleep 3
  window_hidden || { echo "the window is visible: $(map_state "$(main_window)")" >&2; return 1; }
  program_running
}

# --- the page and its bridge ----------------------------------------------------

test_page_commands_allowed_and_refused() {
  session_start
  start_driver
  local call cmd expected
  # command | expected answer (a JSON value, or "error: <text>")
  while IFS='|' read -r cmd expected; do
    call="try { return await __WEFT__.invoke(\"$cmd\") } catch (e) { return \"error: \" + e }"
    expect_eq "$(page_js "$call")" "$expected" "$cmd"
  done <<'TABLE'
window.is_maximized|false
launched_at_login|false
show_main_window|null
window.show|"error: Command window.show not allowed by ACL"
window.hide|"error: Command window.hide not allowed by ACL"
window.set_focus|"error: Command window.set_focus not allowed by ACL"
window.unminimize|"error: Command window.unminimize not allowed by ACL"
window.set_size|"error: Command window.set_size not allowed by ACL"
Show_main_window|"error: Command Show_main_window not found"
TABLE
  window_viewable || { echo "a refused command changed the window" >&2; return 1; }

  # The allowed window commands act on the real window.
  page_js 'await __WEFT__.invoke("window.toggle_maximize"); return true' >/dev/null
  eventually_eq true "maximized after toggle_maximize" page_js 'return await __WEFT__.invoke("window.is_maximized")'
  read -r x y width height <<<"$(geometry "$(main_window)")"
  read -r ax ay aw ah <<<"$(work_area)"
  expect_eq "$width x $height" "$aw x $ah" "maximized size"
  page_js 'await __WEFT__.invoke("window.toggle_maximize"); return true' >/dev/null
  eventually_eq false "restored" page_js 'return await __WEFT__.invoke("window.is_maximized")'
  page_js 'await __WEFT__.invoke("window.minimize"); return true' >/dev/null
  eventually_eq IsUnMapped "minimized" map_state "$(main_window)"
}

test_foreign_origin_gets_no_bridge() {
  session_start
  foreign_server_start foreign-server.mjs
  local port=$FOREIGN_PORT
  start_driver
  # The local page itself has the bridge, its page world no handler of its own.
  expect_eq "$(page_js 'return [typeof __WEFT__, typeof (window.webkit && webkit.messageHandlers && webkit.messageHandlers.weft)]')" \
    '["object","undefined"]' "local page"
  # A foreign frame inside the page: no bridge, no handler to post to.
  expect_eq "$(page_js "window.__reports = []; addEventListener('message', e => { const r = e.data && e.data.foreign; if (r) __reports.push([r.origin, r.bridge, r.handler].join(' ')) });
    const f = document.createElement('iframe'); f.src = 'http://127.0.0.1:$port/'; document.body.appendChild(f);
    for (let i = 0; i < 100 && !__reports.length; i++) await new Promise(r => setTimeout(r, 50));
    return __reports")" "[\"http://127.0.0.1:$port undefined undefined\"]" \
    "foreign frame"
  # The main frame never goes to a foreign document.
  page_js "location.href = 'http://127.0.0.1:$port/'; return true" >/dev/null
  sleep 1
  expect_eq "$(page_js 'return [location.href, typeof __WEFT__]')" '["merovin://localhost/index.html","object"]' \
    "main frame after a foreign navigation"
  expect_eq "$(xdotool search --name '^foreign$' 2>/dev/null | wc -l)" 0 "no window of the foreign page"
}

test_page_fetches_its_own_files() {
  session_start
  start_driver
  # The emoji panel's lists: a file of the client's own beside its script, fetched when the panel opens.
  expect_eq "$(page_js 'const script = await (await fetch(document.querySelector("script[src]").src)).text();
    const answer = await fetch(script.match(/\/assets\/emojiLists-[\w-]+\.json/)[0]);
    return [answer.status, answer.headers.get("Content-Type"), Object.keys(await answer.json()).length]')" \
    '[200,"application/json",9]' "the emoji lists' answer"
  # The settings dialog's code, a script beside it that the page imports when the dialog first opens.
  expect_eq "$(page_js 'const script = await (await fetch(document.querySelector("script[src]").src)).text();
    const settings = await import("/assets/" + script.match(/SettingsScreen-[\w-]+\.js/)[0]);
    return typeof settings.SettingsScreen')" '"function"' "the settings dialog's code"
}

test_local_storage_survives_restart() {
  session_start
  start_driver
  page_js 'localStorage.setItem("gui-test", "kept across runs"); return true' >/dev/null
  tray_menu_choose 3
  program_wait_exit 10
  expect_eq "$PROGRAM_EXIT" 0 "first run's exit code"
  start_driver
  expect_eq "$(page_js 'return localStorage.getItem("gui-test")')" '"kept across runs"' "stored value"
}

test_dropped_file_does_not_reach_page() {
  session_start
  start_driver
  page_js 'window.__seen = [];
    for (const t of ["dragenter", "dragover", "drop"]) document.addEventListener(t, e => { e.preventDefault(); __seen.push(t) }, true);
    return true' >/dev/null
  echo dropped >"$SESSION_DIR/dropped.txt"
  "$DRAG_SOURCE" "$SESSION_DIR/dropped.txt" &
  SESSION_PIDS+=($!)
  wait_for "the drag source" bash -c 'xdotool search --name "^drag-source$" >/dev/null'
  sleep 0.5
  local src x y width height
  src=$(xdotool search --name '^drag-source$')
  read -r x y width height <<<"$(geometry "$src")"
  read -r wx wy ww wh <<<"$(geometry "$(main_window)")"
  xdotool mousemove $((x + width / 2)) $((y + height / 2)) mousedown 1
  for i in $(seq 10); do xdotool mousemove_relative 15 10; sleep 0.05; done
  xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)) sleep 0.3 mousemove_relative 5 5 sleep 0.3 mouseup 1
  next_line "dropped " >"$SESSION_DIR/drop.line"
  expect_eq "$(cat "$SESSION_DIR/drop.line")" "dropped $SESSION_DIR/dropped.txt" "the window's drop event"
  expect_eq "$(page_js 'return __seen')" "[]" "drag events the page saw"
}

test_links_go_to_the_default_handler() {
  session_start
  # A default handler for http, https and mailto that notes what it was given.
  mkdir -p "$XDG_DATA_HOME/applications"
  printf '#!/bin/sh\necho "$1" >>"%s/opened"\n' "$SESSION_DIR" >"$SESSION_DIR/browser"
  chmod +x "$SESSION_DIR/browser"
  printf '[Desktop Entry]\nType=Application\nName=Browser\nExec=%s %%u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n' \
    "$SESSION_DIR/browser" >"$XDG_DATA_HOME/applications/test-browser.desktop"
  printf '[Default Applications]\nx-scheme-handler/http=test-browser.desktop\nx-scheme-handler/https=test-browser.desktop\nx-scheme-handler/mailto=test-browser.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"
  start_driver
  local href target n=0 w
  w=$(main_window)
  read -r wx wy ww wh <<<"$(geometry "$w")"
  # href | target: each link is clicked for real, as a user would.
  while IFS='|' read -r href target; do
    n=$((n + 1))
    page_js "document.querySelectorAll('a.gui-test').forEach(a => a.remove());
      const a = document.createElement('a'); a.className = 'gui-test'; a.href = '$href'; a.target = '$target';
      a.textContent = 'link'; a.style = 'position:fixed;left:200px;top:200px;width:300px;height:200px;display:block;z-index:99999;background:#0f0';
      document.body.appendChild(a); return true" >/dev/null
    sleep 0.3
    xdotool mousemove $((wx + 350)) $((wy + 300)) click 1
    wait_for "the handler to get $href" bash -c "[ -f '$SESSION_DIR/opened' ] && [ \$(wc -l <'$SESSION_DIR/opened') -ge $n ]"
    expect_eq "$(tail -n1 "$SESSION_DIR/opened")" "$href" "opened link"
  done <<'TABLE'
http://127.0.0.1:65000/new-window?a=1|_blank
https://127.0.0.1:65000/same-frame|
mailto:someone@example.org|
TABLE
  expect_eq "$(page_js 'return location.href')" '"merovin://localhost/index.html"' "the page stayed"
  expect_eq "$(wc -l <"$SESSION_DIR/opened")" 3 "links handed out"
}

# --- title bar and drag region --------------------------------------------------

# Double clicks, whose two clicks must come close together: alone.
SOLO_CASES+=(test_drag_region_moves_and_maximizes)
test_drag_region_moves_and_maximizes() {
  session_start
  start_driver
  page_js 'const d = document.createElement("div"); d.setAttribute("data-weft-drag-region", "");
    d.style = "position:fixed;left:0;top:0;right:0;height:40px;z-index:99999;background:#a33";
    const b = document.createElement("button"); b.textContent = "x"; b.style = "position:absolute;right:0;top:0;width:60px;height:40px";
    d.appendChild(b); document.body.appendChild(d); return true' >/dev/null
  local w
  w=$(main_window)
  read -r x y width height <<<"$(geometry "$w")"
  xdotool mousemove $((x + 300)) $((y + 20)) mousedown 1 sleep 0.3 mousemove_relative 60 40 sleep 0.3 \
    mousemove_relative 40 30
  release_once_at "$w" 1,2 "$((x + 100)) $((y + 70))"
  eventually_eq "$((x + 100)) $((y + 70))" "moved by the drag region" geometry_of "$w" 1,2
  read -r x2 y2 _ _ <<<"$(geometry "$w")"
  # A press on a child of the region (its button) does not move the window.
  xdotool mousemove $((x2 + width - 30)) $((y2 + 20)) mousedown 1 sleep 0.3 mousemove_relative 50 50 sleep 0.3 mouseup 1
  sleep 0.5
  expect_eq "$(geometry "$w" | cut -d' ' -f1-2)" "$x2 $y2" "not moved from a child button"
  xdotool mousemove $((x2 + 300)) $((y2 + 20)) click --repeat 2 --delay 100 1
  eventually_eq true "maximized by a double click" page_js 'return await __WEFT__.invoke("window.is_maximized")'
  # The page takes the new size first: a click before its relayout may miss the region.
  local max_width
  read -r _ _ max_width _ <<<"$(geometry "$w")"
  eventually_eq "$max_width" "the page at the maximised width" page_js 'return innerWidth'
  sleep 1  # and the window manager settles the maximised frame
  xdotool mousemove 300 40 click --repeat 2 --delay 100 1
  eventually_eq false "restored by a double click" page_js 'return await __WEFT__.invoke("window.is_maximized")'
}

# The middle of the page's element SELECTOR on the screen, "X Y".
element_center() {
  local at x y _
  at=$(page_js "const r = document.querySelector('$1').getBoundingClientRect();
    return Math.round(r.x + r.width / 2) + ' ' + Math.round(r.y + r.height / 2)" | tr -d '"')
  read -r x y _ _ <<<"$(geometry "$(main_window)")"
  echo "$((x + ${at% *})) $((y + ${at#* }))"
}

# Clicks the middle of the page's element SELECTOR for real.
click_element() {
  local at
  at=$(element_center "$1")
  xdotool mousemove ${at% *} ${at#* } click 1
}

test_title_bar_drags_and_its_buttons_work() {
  session_start
  start_driver
  eventually_eq true "the title bar is drawn" page_js 'return !!document.querySelector(".titlebar")'
  expect_eq "$(page_js 'const r = document.querySelector(".titlebar").getBoundingClientRect();
    return [r.top, r.height, r.width === innerWidth, [...document.querySelectorAll(".titlebar-btn")].map(b => b.title)]')" \
    '[0,32,true,["Свернуть","Развернуть","Закрыть"]]' "title bar"
  local w x y
  w=$(main_window)
  read -r x y _ _ <<<"$(geometry "$w")"
  xdotool mousemove $((x + 200)) $((y + 16)) mousedown 1 sleep 0.3 mousemove_relative 50 30 sleep 0.3 \
    mousemove_relative 30 20
  release_once_at "$w" 1,2 "$((x + 80)) $((y + 50))"
  eventually_eq "$((x + 80)) $((y + 50))" "moved by the title bar" geometry_of "$w" 1,2

  click_element '.titlebar-btn[title="Развернуть"]'
  eventually_eq true "maximized by its button" page_js 'return await __WEFT__.invoke("window.is_maximized")'
  eventually_eq 1 "the button follows the state" page_js 'return document.querySelectorAll(".titlebar-btn[title=\"Восстановить\"]").length'
  click_element '.titlebar-btn[title="Восстановить"]'
  eventually_eq false "restored by its button" page_js 'return await __WEFT__.invoke("window.is_maximized")'

  click_element '.titlebar-btn[title="Свернуть"]'
  eventually_eq IsUnMapped "minimized by its button" map_state "$w"
  tray_click 1
  wait_for "the window to come back" window_viewable

  click_element '.titlebar-btn.close'
  wait_for "the window to hide to the tray" window_hidden
  sleep 0.5
  program_running || { echo "the close ended the process" >&2; return 1; }
}

# A page busy at the press asks for the move only once the pointer has left
# and stopped: the move begins then, and the next step of the pointer moves it.
test_title_bar_drags_when_the_page_answers_late() {
  session_start
  start_driver
  eventually_eq true "the title bar is drawn" page_js 'return !!document.querySelector(".titlebar")'
  page_js 'addEventListener("mousedown", () => { const until = Date.now() + 1000; while (Date.now() < until); }, true);
    return true' >/dev/null
  local w x y
  w=$(main_window)
  read -r x y _ _ <<<"$(geometry "$w")"
  xdotool mousemove $((x + 200)) $((y + 16)) mousedown 1 sleep 0.2 mousemove_relative 50 30 sleep 0.2 \
    mousemove_relative 30 20 sleep 3 mousemove_relative 1 0 sleep 0.5 mouseup 1
  eventually_eq "$((x + 81)) $((y + 50))" "moved by the title bar" geometry_of "$w" 1,2
}

test_without_xembed_tray_falls_back_to_indicator() {
  session_start --no-tray
  program_start "$MEROVIN"
  wait_for "the window" window_exists
  # The indicator's image is written for its host to read: the fallback was taken.
  wait_for "the indicator's image" test -s "$XDG_RUNTIME_DIR/weft-tray/tray-$PROGRAM_PID-main.png"
  wait_for "the window to show" window_viewable
  sleep 1
  program_running || { echo "the program ended without a tray" >&2; return 1; }
}

# --- settings -------------------------------------------------------------------

# Signs a fresh user in against the test server and waits for the main screen.
sign_in_on_test_server() {
  local token
  token=$(curl -sf -X POST "$TEST_SERVER/__control/users" -H 'Content-Type: application/json' \
    -d '{"username":"anna"}' | python3 -c 'import json, sys; print(json.load(sys.stdin)["token"])')
  page_js "localStorage.setItem('merovin_api', '$TEST_SERVER'); localStorage.setItem('merovin_token', '$token');
    location.reload(); return true" >/dev/null
  eventually_eq true "the main screen" page_js 'return !!document.querySelector(".app .sidebar")'
}

autostart_state() {
  local entry=$XDG_CONFIG_HOME/autostart/merovin.desktop
  local checked
  checked=$(page_js 'return document.querySelector("[role=switch][aria-label=\"Автозапуск при входе в систему\"]").getAttribute("aria-checked")')
  if [ -f "$entry" ]; then echo "$checked entry"; else echo "$checked none"; fi
}

test_settings_switch_start_at_log_on() {
  session_start
  start_test_server
  start_driver
  sign_in_on_test_server
  page_js 'document.querySelector(".sidebar button[aria-label=\"Настройки\"]").click(); return true' >/dev/null
  eventually_eq 14 "sections offered in the shell" page_js 'return document.querySelectorAll(".settings-nav button").length'
  page_js '[...document.querySelectorAll(".settings-nav button")].find(b => b.textContent === "Запуск и трей").click(); return true' >/dev/null
  eventually_eq '"false" none' "start at log-on before" autostart_state

  page_js 'document.querySelector("[role=switch][aria-label=\"Автозапуск при входе в систему\"]").click(); return true' >/dev/null
  eventually_eq '"true" entry' "switched on" autostart_state
  expect_match "$(grep '^Exec=' "$XDG_CONFIG_HOME/autostart/merovin.desktop")" "--autostart" "the entry starts hidden"
  eventually_eq true "the toast" page_js 'return document.querySelector(".toasts").textContent.includes("Автозапуск включён")'

  page_js 'document.querySelector("[role=switch][aria-label=\"Автозапуск при входе в систему\"]").click(); return true' >/dev/null
  eventually_eq '"false" none' "switched off" autostart_state
}

# The tray's "Настройки" brings the hidden window back with the settings dialog open.
test_tray_settings_opens_the_settings_dialog() {
  session_start
  start_test_server
  start_driver
  sign_in_on_test_server
  expect_eq "$(page_js 'return document.querySelector(".settings-nav") === null')" true "no dialog before"
  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  tray_menu_choose 2
  wait_for "the window to show" window_viewable
  eventually_eq 14 "the settings dialog" page_js 'return document.querySelectorAll(".settings-nav button").length'
}

# The version the build used (the CMake project's) is the one the About section
# names, and the system it names is the one the program runs on.
test_about_names_the_program_version_and_system() {
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$(dirname "$MEROVIN")/CMakeCache.txt")
  [ -n "$version" ] || { echo "no project version in the build's cache" >&2; return 1; }
  session_start
  start_test_server
  start_driver
  sign_in_on_test_server
  page_js 'document.querySelector(".sidebar button[aria-label=\"Настройки\"]").click(); return true' >/dev/null
  eventually_eq 14 "the settings" page_js 'return document.querySelectorAll(".settings-nav button").length'
  page_js '[...document.querySelectorAll(".settings-nav button")].find(b => b.textContent === "О программе").click(); return true' >/dev/null
  local row='const row = [...document.querySelectorAll(".about-rows div")].find(d => d.querySelector("span").textContent === NAME);
    return row ? row.querySelector("b").textContent : null'
  eventually_eq "\"$version\"" "the version row" page_js "${row//NAME/\"Версия\"}"
  expect_eq "$(page_js "${row//NAME/\"Платформа\"}")" '"Linux"' "the platform row"
}

# Calls in the real program.
source "$(dirname "${BASH_SOURCE[0]}")/calls-cases.sh"

# The program on a real desktop: a tray that comes late or never, the window's place, fonts, tooltips.
source "$(dirname "${BASH_SOURCE[0]}")/desktop-cases.sh"

# A web process that ends under the window.
source "$(dirname "${BASH_SOURCE[0]}")/recovery-cases.sh"

# The first paint and a quiet error output.
source "$(dirname "${BASH_SOURCE[0]}")/start-cases.sh"

# --- the end ---------------------------------------------------------------------

test_quit_while_calls_and_a_reload_are_under_way() {
  session_start
  start_driver
  # Calls on the workers and on the main thread still unanswered, a page
  # going away, and the quit right behind them: the process ends cleanly.
  page_js 'for (let i = 0; i < 300; i++) { __WEFT__.invoke("autostart.is_enabled"); __WEFT__.invoke("window.is_maximized"); }
    setTimeout(() => location.reload(), 0); return true' >/dev/null
  tray_menu_choose 3
  program_wait_exit 10
  expect_eq "$PROGRAM_EXIT" 0 "exit code"
  if grep -E "Segmentation|double free|free\(\): invalid|terminate called|AddressSanitizer" "$SESSION_DIR/program.err" >&2; then
    echo "the teardown reported a fault" >&2
    return 1
  fi
}

