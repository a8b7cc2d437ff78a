# Real-window tests of the web view's services: permissions, notifications,
# downloads, clipboard, context menu, sounds, running while hidden, media.

export FAKE_NOTIFICATIONS=${FAKE_NOTIFICATIONS:-$(dirname "$DRIVER")/merovin-gui-fake-notifications}
export SLOW_WRITES=${SLOW_WRITES:-$(dirname "$DRIVER")/libmerovin-gui-slow-writes.so}
export STALLED_CLIPBOARD=${STALLED_CLIPBOARD:-$(dirname "$DRIVER")/merovin-gui-stalled-clipboard}

# A session bus of the test's own (the session has none), with a notification
# service on it that records what it is asked: see notified and notify_click.
notification_service_start() {
  # Only what the test starts is on it: the system's service files would let
  # the bus start a notification server (dunst's) of its own.
  printf '%s\n' '<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>' \
    '<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>' \
    >"$SESSION_DIR/bus.conf"
  dbus-daemon --config-file="$SESSION_DIR/bus.conf" --nofork --address="unix:path=$SESSION_DIR/bus" --print-address=1 \
    >"$SESSION_DIR/bus.address" 2>"$SESSION_DIR/bus.log" &
  SESSION_PIDS+=($!)
  wait_for "the session bus" test -s "$SESSION_DIR/bus.address"
  export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$SESSION_DIR/bus.address")
  [ "${1:-}" = --bus-only ] && return 0
  mkfifo "$SESSION_DIR/notifications.in"
  "$FAKE_NOTIFICATIONS" <"$SESSION_DIR/notifications.in" >"$SESSION_DIR/notifications.out" 2>&1 &
  SESSION_PIDS+=($!)
  exec {NOTIFICATIONS_IN}>"$SESSION_DIR/notifications.in"
  wait_for "the notification service" grep -q '^ready' "$SESSION_DIR/notifications.out"
}

# The lines the service printed for Notify and CloseNotification calls.
notified() { grep -E '^(notify|close) ' "$SESSION_DIR/notifications.out" || true; }
notify_click() { echo "click $1" >&"$NOTIFICATIONS_IN"; }

# The user's download folder, for the program started after this.
download_folder_set() {
  mkdir -p "$1"
  echo "XDG_DOWNLOAD_DIR=\"$1\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
}

# Makes the page download TEXT as a blob under the suggested NAME.
page_download() {
  page_js "const a = document.createElement('a'); a.href = URL.createObjectURL(new Blob([$(printf '%s' "$2" | jq -Rs .)], {type: 'text/plain'}));
    a.download = $(printf '%s' "$1" | jq -Rs .); document.body.appendChild(a); a.click(); a.remove(); return true" >/dev/null
}

# Frames the page of another origin (foreign_server_start foreign-services.mjs)
# into the local page, with the iframe attribute ALLOW, and prints what it reported.
foreign_frame_report() {
  page_js "window.__foreign = null; addEventListener('message', e => { if (e.data && e.data.foreign) __foreign = e.data.foreign });
    const f = document.createElement('iframe'); f.allow = '$1'; f.src = 'http://127.0.0.1:$FOREIGN_PORT/'; document.body.appendChild(f);
    for (let i = 0; i < 200 && !__foreign; i++) await new Promise(r => setTimeout(r, 50));
    f.remove(); return __foreign"
}

# control METHOD NAME [JSON]: one call of the control interface of the test
# server (start_test_server of cases.sh).
control() {
  curl -sf -X "$1" -H 'Content-Type: application/json' ${3:+--data "$3"} "$TEST_SERVER/__control/$2"
}

# --- permissions ------------------------------------------------------------------

test_media_granted_to_the_local_page() {
  session_start
  start_driver
  # The mock devices of the web view deliver live tracks; the device list names them.
  expect_eq "$(page_js 'const s = await navigator.mediaDevices.getUserMedia({audio: {echoCancellation: true, noiseSuppression: true}, video: true});
    const kinds = s.getTracks().map(t => t.kind + " " + t.readyState).sort(); s.getTracks().forEach(t => t.stop()); return kinds')" \
    '["audio live","video live"]' "tracks of the local page"
  expect_match "$(page_js 'return (await navigator.mediaDevices.enumerateDevices()).filter(d => d.label).map(d => d.kind).join(" ")')" \
    "audioinput.*videoinput" "named devices"
  # Screen capture is asked for from a real click, as the call screen does.
  page_js 'window.__screen = null; const b = document.createElement("button"); b.id = "share";
    b.style = "position:fixed;left:200px;top:200px;width:200px;height:100px;z-index:99999";
    b.onclick = () => navigator.mediaDevices.getDisplayMedia({video: true}).then(s => { __screen = s.getVideoTracks().map(t => t.readyState) }, e => { __screen = e.name });
    document.body.appendChild(b); return true' >/dev/null
  click_element '#share'
  eventually_eq '["live"]' "the screen's track" page_js 'return __screen'
}

test_foreign_frame_gets_no_service() {
  session_start
  download_folder_set "$SESSION_DIR/downloads"
  notification_service_start
  foreign_server_start foreign-services.mjs
  start_driver
  expect_eq "$(foreign_frame_report '')" \
    '["microphone NotAllowedError","camera NotAllowedError","notifications denied","clipboard NotAllowedError"]' \
    "what a foreign frame got"
  sleep 1
  expect_eq "$(ls -A "$SESSION_DIR/downloads")" "" "files the foreign frame downloaded"
  expect_eq "$(notified)" "" "notifications shown"
}

# --- notifications ----------------------------------------------------------------

test_notifications_reach_the_desktop_service() {
  session_start
  notification_service_start
  start_driver
  expect_eq "$(page_js 'return Notification.permission')" '"default"' "permission before asking"
  expect_eq "$(page_js 'return await Notification.requestPermission()')" '"granted"' "the page's request"
  # Each notification records its click; a click closes it, as the page does.
  page_js 'window.__clicks = [];
    window.__notify = (title, body, tag, silent) => { const n = new Notification(title, {body, tag, silent});
      n.onclick = () => { __clicks.push(title + " " + body); n.close() }; return n.tag };
    return true' >/dev/null
  expect_eq "$(page_js 'return __notify("Аня", "привет", "u1", true)')" '"u1"' "the tag the page reads back"
  wait_for "the first notification" grep -q '^notify 1 ' "$SESSION_DIR/notifications.out"
  page_js 'return __notify("Аня", "второе", "u1", false)' >/dev/null
  page_js 'return __notify("Борис", "другой", "u2", false)' >/dev/null
  # WebKit closes a shown one with the very same tag before it shows the new one.
  page_js 'return __notify("Борис", "ещё <b>одно</b> & всё", "u2", false)' >/dev/null
  wait_for "four notifications" bash -c "[ \$(grep -cE '^(notify|close) ' '$SESSION_DIR/notifications.out') -ge 4 ]"
  # id, the id it replaces, sound, app|title|body: the same tag replaces in
  # place; the service reads markup, so the body's text is escaped.
  expect_eq "$(notified)" "notify 1 0 silent Merovin|Аня|привет
notify 1 1 sound Merovin|Аня|второе
notify 2 0 sound Merovin|Борис|другой
notify 2 2 sound Merovin|Борис|ещё &lt;b&gt;одно&lt;/b&gt; &amp; всё" "what the service was asked to show"
  # Each carries the program's own icon: the default window icon's pixels.
  local icon
  icon=$(convert "$GUI_LIB/../../../icons/16x16.png" -depth 8 rgba:- | md5sum | cut -d' ' -f1)
  expect_eq "$(grep '^image ' "$SESSION_DIR/notifications.out" | sort | uniq -c | awk '{print $1, $3, $4, $5}')" \
    "2 1 16x16 $icon
2 2 16x16 $icon" "the image of each notification"

  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  notify_click 1
  wait_for "the window to come back" window_viewable
  wait_for "the window to take the focus" window_active
  eventually_eq '["Аня второе"]' "click handlers run" page_js 'return __clicks'
  wait_for "the clicked one to close" grep -q '^close 1$' "$SESSION_DIR/notifications.out"

  # The grant is kept in the profile for the next start.
  tray_menu_choose 3
  program_wait_exit 10
  start_driver
  expect_eq "$(page_js 'return Notification.permission')" '"granted"' "permission after a restart"
}

test_untagged_notifications_never_replace_each_other() {
  session_start
  notification_service_start
  start_driver
  page_js 'await Notification.requestPermission(); window.__closed = [];
    window.__notify = (body, silent) => { const n = new Notification("Аня", {body, silent});
      n.onclose = () => __closed.push(body); return n.tag };
    return __notify("первое", true)' >/dev/null
  wait_for "the first notification" grep -q '^notify 1 ' "$SESSION_DIR/notifications.out"
  expect_eq "$(page_js 'return [__notify("второе", true), __notify("третье", false), __notify("четвёртое", true)]')" \
    '["","",""]' "the tags the page reads back"
  wait_for "four notifications" bash -c "[ \$(grep -c '^notify ' '$SESSION_DIR/notifications.out') -ge 4 ]"
  # Silent or not, each stands beside the others: none replaced, none closed.
  expect_eq "$(notified)" "notify 1 0 silent Merovin|Аня|первое
notify 2 0 silent Merovin|Аня|второе
notify 3 0 sound Merovin|Аня|третье
notify 4 0 silent Merovin|Аня|четвёртое" "what the service was asked to show"
  expect_eq "$(page_js 'return __closed')" '[]' "notifications the page heard close"
}

test_notifications_unsupported_without_a_service() {
  session_start
  local bus
  for bus in none bus-only; do
    [ $bus = bus-only ] && notification_service_start --bus-only
    start_driver
    expect_eq "$(page_js 'return typeof Notification')" '"undefined"' "Notification with $bus"
    tray_menu_choose 3
    program_wait_exit 10
  done
}

# --- downloads ----------------------------------------------------------------------

test_downloads_land_in_the_folder_without_overwriting() {
  session_start
  local folder=$SESSION_DIR/downloads
  download_folder_set "$folder"
  echo "the user's own" >"$folder/report.pdf"
  start_driver
  local name text
  # suggested name | content: each lands under a free name in the folder.
  while IFS='|' read -r name text; do
    page_download "$name" "$text"
    wait_for "the download of $text" grep -rqx "$text" "$folder"
  done <<'TABLE'
notes.txt|first
notes.txt|second
../../escape/notes.txt|third
..\windows\notes.txt|fourth
report.pdf|not the user's
/etc/cron.d/job|fifth
TABLE
  expect_eq "$(cd "$folder" && grep -r . | sort)" "job:fifth
notes (1).txt:second
notes (2).txt:third
notes.txt:first
report (1).pdf:not the user's
report.pdf:the user's own
windows_notes.txt:fourth" "files and what they hold"
  expect_eq "$(ls -A "$folder" | grep -c '^\.')" 0 "temporary files left"
  [ ! -e "$SESSION_DIR/escape" ] && [ ! -e "$SESSION_DIR/windows" ] || { echo "a download left the folder" >&2; return 1; }
}

test_downloads_say_where_they_went() {
  session_start
  local folder=$SESSION_DIR/downloads
  download_folder_set "$folder"
  # The desktop's file manager for folders, which notes what it was given.
  mkdir -p "$XDG_DATA_HOME/applications"
  printf '#!/bin/sh\necho "$1" >>"%s/opened"\n' "$SESSION_DIR" >"$SESSION_DIR/files"
  chmod +x "$SESSION_DIR/files"
  printf '[Desktop Entry]\nType=Application\nName=Files\nExec=%s %%u\nMimeType=inode/directory;\n' "$SESSION_DIR/files" \
    >"$XDG_DATA_HOME/applications/test-files.desktop"
  printf '[Default Applications]\ninode/directory=test-files.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
  notification_service_start
  start_driver
  page_download "notes.txt" "first"
  wait_for "the first notification" grep -q '^notify 1 ' "$SESSION_DIR/notifications.out"
  page_download "notes.txt" "second"
  wait_for "the second notification" grep -q '^notify 2 ' "$SESSION_DIR/notifications.out"
  # Nowhere to write: the folder's place is taken by a file.
  mv "$folder" "$SESSION_DIR/kept"
  echo "not a folder" >"$folder"
  page_download "report.txt" "third"
  wait_for "the third notification" grep -q '^notify 3 ' "$SESSION_DIR/notifications.out"
  expect_eq "$(notified)" "notify 1 0 sound Merovin|Файл скачан|notes.txt
notify 2 0 sound Merovin|Файл скачан|notes (1).txt
notify 3 0 sound Merovin|Не удалось скачать файл|report.txt" "what the service was asked to show"
  expect_eq "$(grep -c '^image [123] 16x16 ' "$SESSION_DIR/notifications.out")" 3 "notifications with the program's icon"

  # A click on a finished one opens the download folder; on the failed one, nothing.
  notify_click 3
  notify_click 1
  wait_for "the folder to open" test -s "$SESSION_DIR/opened"
  sleep 0.5
  expect_eq "$(cat "$SESSION_DIR/opened")" "$folder" "what the file manager was given"
  window_viewable || { echo "the click hid the window" >&2; return 1; }
}

# Whether the web view's helper processes of this session have all ended.
helpers_ended() { [ -z "$(session_helpers 2>/dev/null)" ]; }

test_quit_cancels_downloads_under_way() {
  session_start
  local folder=$SESSION_DIR/downloads
  download_folder_set "$folder"
  # Every write into the folder waits 20 ms: a blob of 512 parts takes about ten seconds.
  # (A sanitized driver's runtime would otherwise insist on being loaded first.)
  local asan_options=${ASAN_OPTIONS-}
  export LD_PRELOAD=$SLOW_WRITES SLOW_WRITES_DIR=$folder ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
  start_driver
  unset LD_PRELOAD SLOW_WRITES_DIR
  export ASAN_OPTIONS=$asan_options
  page_download "notes.txt" "finished before"
  wait_for "the finished download" test -f "$folder/notes.txt"
  # The parts reach the file one write each.
  page_js 'const parts = Array.from({length: 512}, () => new Blob([new Uint8Array(32 << 10)]));
    const a = document.createElement("a"); a.href = URL.createObjectURL(new Blob(parts)); a.download = "big.bin";
    document.body.appendChild(a); a.click(); a.remove(); return true' >/dev/null
  wait_for "the download under way" bash -c "find '$folder' -name '.*' -size +0 | grep -q ."
  tray_menu_choose 3
  program_wait_exit 10
  expect_eq "$PROGRAM_EXIT" 0 "exit code after Выход"
  # The web view's helpers outlive the program by a moment: nothing is written after them.
  wait_for "the web view's helper processes to end" helpers_ended
  expect_eq "$(ls -A "$folder")" "notes.txt" "what the download folder holds"
  expect_eq "$(cat "$folder/notes.txt")" "finished before" "the finished download"
}

# --- clipboard and context menu -------------------------------------------------------

test_clipboard_written_and_read() {
  session_start
  start_driver
  page_js 'await navigator.clipboard.writeText("копия из Merovin"); return true' >/dev/null
  expect_eq "$(xclip -o -selection clipboard)" "копия из Merovin" "the desktop clipboard after a copy"
  # Another program's text, as desktop programs offer it.
  printf 'вставка снаружи' | xclip -quiet -i -selection clipboard -t 'text/plain;charset=utf-8' 2>/dev/null &
  SESSION_PIDS+=($!)
  sleep 0.3
  expect_eq "$(page_js 'return await navigator.clipboard.readText()')" '"вставка снаружи"' "what the page pastes"
}

test_no_native_context_menu() {
  session_start
  start_driver
  page_js 'window.__menus = 0; document.addEventListener("contextmenu", () => __menus++); return true' >/dev/null
  read -r x y width height <<<"$(geometry "$(main_window)")"
  xdotool mousemove $((x + width / 2)) $((y + height / 2)) click 3
  sleep 1
  expect_eq "$(popup_menus)" "" "menus shown"
  expect_eq "$(page_js 'return __menus')" 1 "context menu events the page got"
}

# --- sounds, running hidden, media --------------------------------------------------

# Loads a sound as the page's sound lookup does (a media element, settled by
# "canplaythrough", "error" or 4 s) and plays a copy of it: prints how it settled.
page_sound_lookup() {
  page_js "const audio = new Audio(); audio.preload = 'auto';
    const how = await new Promise(done => { audio.oncanplaythrough = () => done('loaded'); audio.onerror = () => done('error');
      setTimeout(() => done(audio.readyState >= 3 ? 'loaded late' : 'missing'), 15000); audio.src = '$1'; });
    if (how !== 'loaded') return how;
    const copy = new Audio(audio.src); await copy.play(); await new Promise(r => setTimeout(r, 150));
    return how + (copy.currentTime > 0 ? ', played' : ', silent')"
}

test_sounds_of_the_local_page_play() {
  session_start
  start_driver
  local path expected
  # path | how it settles: the shell's own sounds play, other paths answer the page itself.
  while IFS='|' read -r path expected; do
    expect_eq "$(page_sound_lookup "$path")" "\"$expected\"" "$path"
  done <<'TABLE'
sounds/message.mp3|error
sounds/message.ogg|error
sounds/message.wav|loaded, played
/sounds/ringtone.wav|loaded, played
TABLE
  # No gesture: the page's transient activation from the driver has long expired.
  page_js 'window.__rang = null; setTimeout(async () => { const active = navigator.userActivation.isActive;
      const a = new Audio("sounds/ringtone.wav"); a.loop = true;
      try { await a.play(); await new Promise(r => setTimeout(r, 300)); __rang = [active, a.currentTime > 0] } catch (e) { __rang = [active, e.name] } }, 3000);
    return true' >/dev/null
  eventually_eq '[false,true]' "a ring without a gesture (activation, played)" page_js 'return __rang'
}

# Counts timer ticks and a notification against the clock: alone.
SOLO_CASES+=(test_hidden_page_keeps_running)
test_hidden_page_keeps_running() {
  session_start
  notification_service_start
  start_test_server
  local user token
  user=$(control POST users '{"username": "anna"}' | jq -r .user.id)
  token=$(control POST tokens "{\"user\": \"$user\"}" | jq -r .token)
  start_driver
  page_js 'return await Notification.requestPermission()' >/dev/null
  # The page's own realtime handler: a pushed message rings and notifies at once.
  page_js "window.__ticks = 0; setInterval(() => __ticks++, 100);
    window.__sounds = [];
    const ws = new WebSocket('${TEST_SERVER/http/ws}/ws?token=$token');
    ws.onmessage = e => { const m = JSON.parse(e.data); if (m.type !== 'message') return;
      new Notification(m.message.sender_id, {body: m.message.body, tag: m.message.sender_id});
      const a = new Audio('sounds/message.wav'); a.play().then(() => __sounds.push('played'), e => __sounds.push(e.name)); };
    await new Promise((ok, no) => { ws.onopen = ok; ws.onerror = no }); return true" >/dev/null
  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  local before after
  before=$(page_js 'return __ticks')
  sleep 3
  after=$(page_js 'return __ticks')
  # 100 ms timers keep their pace (a hidden page's are stretched to about 2 a second).
  expect_ge "$((after - before))" 15 "timer ticks in 3 s hidden"
  expect_eq "$(control GET "sockets?user=$user" | jq .count)" 1 "sockets of the user"
  control POST push "{\"user\": \"$user\", \"message\": {\"type\": \"message\", \"message\": {\"id\": \"m1\", \"sender_id\": \"boris\", \"body\": \"ты тут?\"}}}" >/dev/null
  local n
  for n in $(seq 20); do notified | grep -q 'ты тут' && break; sleep 0.1; done
  expect_eq "$(notified)" "notify 1 0 sound Merovin|boris|ты тут?" "notification raised while hidden (within 2 s)"
  eventually_eq '["played"]' "the message sound while hidden" page_js 'return __sounds'
  window_hidden || { echo "the window came back by itself" >&2; return 1; }
}

# A recording of a set length, its decoded length checked: alone.
SOLO_CASES+=(test_voice_recorded_in_the_program_plays_in_chromium)
test_voice_recorded_in_the_program_plays_in_chromium() {
  session_start
  start_driver
  # The composer's choice of format and its quarter-second slices, and a
  # recording from the mock microphone long enough for two whole pieces of the
  # web view's one-second writes.
  page_js 'const type = ["audio/webm;codecs=opus", "audio/webm", "audio/ogg;codecs=opus", "audio/mp4"].find(t => MediaRecorder.isTypeSupported(t)) || "";
    const stream = await navigator.mediaDevices.getUserMedia({audio: {echoCancellation: true, noiseSuppression: true}});
    const recorder = new MediaRecorder(stream, type ? {mimeType: type} : {}); const chunks = [];
    recorder.ondataavailable = e => { if (e.data.size) chunks.push(e.data) };
    const stopped = new Promise(r => recorder.onstop = r);
    recorder.start(250); await new Promise(r => setTimeout(r, 2500)); recorder.stop(); await stopped;
    stream.getTracks().forEach(t => t.stop());
    const bytes = new Uint8Array(await new Blob(chunks).arrayBuffer()); let text = "";
    for (const b of bytes) text += String.fromCharCode(b);
    return [recorder.mimeType || "audio/webm", btoa(text)]' >"$SESSION_DIR/voice.json"
  local mime
  mime=$(jq -r '.[0]' "$SESSION_DIR/voice.json")
  jq -r '.[1]' "$SESSION_DIR/voice.json" | base64 -d >"$SESSION_DIR/voice"
  expect_match "$mime" "^audio/" "recorded type"
  unshare -n node "$GUI_LIB/play-in-chromium.mjs" "$SESSION_DIR/voice" "$mime" >"$SESSION_DIR/played.json"
  echo "played: $(cat "$SESSION_DIR/played.json")"
  expect_eq "$(jq -r '[.element, .played] | join(" ")' "$SESSION_DIR/played.json")" "canplaythrough true" "Chromium's player"
  expect_eq "$(jq '.decoded > 0.5' "$SESSION_DIR/played.json")" true "decoded length over half a second"
}

# --- the messenger itself -----------------------------------------------------------

# The test server with Анна and her friend Борис, and the driver signed in
# as Анна with desktop notifications on and permitted: sets ANNA, BORIS, TOKEN.
messenger_start() {
  start_test_server
  ANNA=$(control POST users '{"username": "anna", "display_name": "Анна"}' | jq -r .user.id)
  BORIS=$(control POST users '{"username": "boris", "display_name": "Борис"}' | jq -r .user.id)
  control POST friendships "{\"from\": \"$ANNA\", \"to\": \"$BORIS\"}" >/dev/null
  TOKEN=$(control POST tokens "{\"user\": \"$ANNA\"}" | jq -r .token)
  start_driver
  page_js "localStorage.setItem('merovin_api', '$TEST_SERVER'); localStorage.setItem('merovin_token', '$TOKEN');
    localStorage.setItem('merovin_prefs', JSON.stringify({desktopNotifications: true}));
    return typeof Notification === 'function' && await Notification.requestPermission()" >/dev/null
  page_reload
  eventually_eq true "the friend in the sidebar" page_js "return !!document.querySelector('[data-friend-id=\"$BORIS\"]')"
  eventually_eq 1 "the realtime socket" bash -c "curl -sf '$TEST_SERVER/__control/sockets?user=$ANNA' | jq .count"
  # The socket opens before the main screen listens to it: the line must say so all the same.
  eventually_eq '"в сети"' "the connection line" page_js 'return document.querySelector(".me-card .conn")?.textContent'
}

# What is typed right after a click on a chat's row goes into its composer and
# is sent with Enter, with no click on the composer in between.
test_a_click_on_a_chat_row_puts_the_caret_into_its_composer() {
  session_start
  messenger_start
  click_element "[data-friend-id=\"$BORIS\"]"
  eventually_eq true "the composer has the focus" page_js 'return document.activeElement?.matches(".composer textarea")'
  xdotool type --delay 50 'privet'
  eventually_eq '"privet"' "the typed text in the composer" page_js 'return document.querySelector(".composer textarea").value'
  xdotool key Return
  eventually_eq privet "the message sent to Борис" sent_texts
}

# The texts Анна sent, one a line.
sent_texts() { control GET state | jq -r ".messages[] | select(.sender_id == \"$ANNA\") | .body"; }

# A notification against the clock: alone.
SOLO_CASES+=(test_message_while_hidden_notifies_and_click_opens_the_chat)
test_message_while_hidden_notifies_and_click_opens_the_chat() {
  session_start
  notification_service_start
  messenger_start
  local anna=$ANNA boris=$BORIS
  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  sleep 2
  control POST push "{\"user\": \"$anna\", \"message\": {\"type\": \"message\", \"message\": {\"id\": \"m1\", \"client_id\": \"c1\",
    \"sender_id\": \"$boris\", \"recipient_id\": \"$anna\", \"body\": \"Ты где?\", \"kind\": \"text\",
    \"created_at\": \"$(date -u +%Y-%m-%dT%H:%M:%SZ)\", \"read_at\": null, \"deleted\": false, \"attachment\": null}}}" >/dev/null
  local n
  for n in $(seq 20); do notified | grep -q 'Ты где' && break; sleep 0.1; done
  # Silent: the client plays its own message sound while sounds are on.
  expect_eq "$(notified)" "notify 1 0 silent Merovin|Борис|Ты где?" "notification raised while hidden (within 2 s)"
  window_hidden || { echo "the message showed the window" >&2; return 1; }

  notify_click 1
  wait_for "the window to come back" window_viewable
  eventually_eq '"Сообщение для Борис…"' "the chat with the sender is open" \
    page_js 'const t = document.querySelector(".composer textarea"); return t ? t.placeholder : null'
  wait_for "the clicked notification to close" grep -q '^close 1$' "$SESSION_DIR/notifications.out"
}

# A recording of a set length, its decoded length checked: alone.
SOLO_CASES+=(test_voice_message_recorded_in_the_program_plays_in_chromium)
test_voice_message_recorded_in_the_program_plays_in_chromium() {
  session_start
  messenger_start
  click_element "[data-friend-id=\"$BORIS\"]"
  eventually_eq true "the chat is open" page_js 'return !!document.querySelector(".send-btn[title=\"Записать голосовое\"]")'
  click_element '.send-btn[title="Записать голосовое"]'
  eventually_eq true "recording" page_js 'return !!document.querySelector(".send-btn.recording")'
  # The web view writes its recording a second at a time: three seconds give
  # at least two whole ones, whatever happens to the last.
  eventually_eq '"0:03"' "three seconds recorded" page_js 'return document.querySelector(".rec-time")?.textContent'
  click_element '.send-btn.recording'
  local attachment
  for n in $(seq 100); do
    attachment=$(control GET state | jq -c '[.messages[] | select(.kind == "voice") | .attachment][0] // empty')
    [ -n "$attachment" ] && break
    sleep 0.2
  done
  [ -n "$attachment" ] || { echo "no voice message reached the server" >&2; return 1; }
  echo "voice attachment: $attachment"
  # Named by what it holds, so that a server that types files by name serves it right.
  local ext
  case "$(jq -r .mime <<<"$attachment")" in
    *mp4*) ext=m4a ;;
    *ogg*) ext=ogg ;;
    *) ext=webm ;;
  esac
  expect_match "$(jq -r .filename <<<"$attachment")" "^voice-[0-9]+\\.$ext\$" "the upload's name"
  curl -sf -H "Authorization: Bearer $TOKEN" "$TEST_SERVER/api/files/$(jq -r .id <<<"$attachment")" -o "$SESSION_DIR/voice"
  unshare -n node "$GUI_LIB/play-in-chromium.mjs" "$SESSION_DIR/voice" "$(jq -r .mime <<<"$attachment")" >"$SESSION_DIR/played.json"
  echo "played: $(cat "$SESSION_DIR/played.json")"
  expect_eq "$(jq -r '[.element, .played] | join(" ")' "$SESSION_DIR/played.json")" "canplaythrough true" "Chromium's player"
  expect_eq "$(jq '.decoded > 1.5' "$SESSION_DIR/played.json")" true "decoded length over one and a half seconds"
}

# Puts STDIN on the desktop's clipboard as another program offers it: the one
# TARGET only. Waits until the clipboard says it has it.
clipboard_offer() {
  # From a file: a job put in the background reads no standard input.
  cat >"$SESSION_DIR/clipboard"
  xclip -quiet -i -selection clipboard -t "$1" "$SESSION_DIR/clipboard" 2>/dev/null &
  SESSION_PIDS+=($!)
  wait_for "the clipboard to offer $1" bash -c "xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qxF '$1'"
}

# The messages Анна sent: "KIND FILENAME MIME" each, in order.
sent_attachments() {
  control GET state | jq -r ".messages[] | select(.sender_id == \"$ANNA\" and .attachment) | \"\(.kind) \(.attachment.filename) \(.attachment.mime)\""
}

sent_count() { sent_attachments | wc -l; }

# The bytes of Анна's sent attachment named NAME, into FILE.
sent_file_bytes() {
  local id
  id=$(control GET state | jq -r ".messages[] | select(.sender_id == \"$ANNA\") | .attachment | select(. and .filename == \"$1\") | .id")
  curl -sf -H "Authorization: Bearer $TOKEN" "$TEST_SERVER/api/files/$id" -o "$2"
}

# The file: address of PATH, as a file manager writes it.
file_uri() { printf 'file://%s' "$(jq -rn --arg p "$1" '$p | @uri' | sed 's/%2F/\//g')"; }

# Opens the chat with Борис and puts the focus into its composer.
composer_focused() {
  click_element "[data-friend-id=\"$BORIS\"]"
  eventually_eq true "the chat is open" page_js 'return !!document.querySelector(".composer textarea")'
  click_element '.composer textarea'
  eventually_eq true "the composer has the focus" page_js 'return document.activeElement?.matches(".composer textarea")'
}

test_pasted_picture_and_files_are_sent_and_text_pastes_as_before() {
  session_start
  messenger_start
  composer_focused

  # A screenshot tool's picture: image/png and nothing else.
  clipboard_offer image/png <"$GUI_LIB/../../../icons/64x64.png"
  xdotool key ctrl+v
  eventually_eq "image image.png image/png" "the pasted picture sent" sent_attachments
  sent_file_bytes image.png "$SESSION_DIR/got.png"
  cmp "$GUI_LIB/../../../icons/64x64.png" "$SESSION_DIR/got.png"
  eventually_eq 64 "the picture drawn in the chat" page_js 'return document.querySelector("img.att-image")?.naturalWidth'

  # A file manager's copy: a file list, one name in it looking like markup, and
  # an address of another host and one of no file among them, which are not
  # read. Any program that owns the clipboard may name files: the kernel's
  # pseudo files (a process's environment) and devices are never read either.
  mkdir -p "$SESSION_DIR/files"
  cp "$GUI_LIB/../../../icons/32x32.png" "$SESSION_DIR/files/фото 1.png"
  local note='<img src=x onerror=alert(1)> заметка.txt'
  printf 'заметка\n' >"$SESSION_DIR/files/$note"
  printf '%s\r\n' "$(file_uri "$SESSION_DIR/files/фото 1.png")" file://elsewhere.example/etc/hostname \
    https://127.0.0.1/x.png file:///proc/self/environ file:///proc/self/maps file:///dev/zero \
    "$(file_uri "$SESSION_DIR/files/$note")" | clipboard_offer text/uri-list
  xdotool key shift+Insert
  eventually_eq "$(printf 'image image.png image/png\nimage фото 1.png image/png\nfile %s text/plain' "$note")" \
    "the pasted files sent, in order" sent_attachments
  sent_file_bytes "фото 1.png" "$SESSION_DIR/got.png"
  cmp "$SESSION_DIR/files/фото 1.png" "$SESSION_DIR/got.png"
  eventually_eq "$(jq -n --arg n "$note" '$n')" "the file's name shown as text" \
    page_js 'return [...document.querySelectorAll(".att-file strong")].map(e => e.textContent).join()'
  expect_eq "$(page_js 'return document.querySelector(".composer textarea").value')" '""' "text put into the composer"

  # Text of a program that offers only the old UTF8_STRING target.
  printf 'текст из буфера' | clipboard_offer UTF8_STRING
  xdotool key ctrl+v
  eventually_eq '"текст из буфера"' "the pasted text in the composer" page_js 'return document.querySelector(".composer textarea").value'
  expect_eq "$(sent_count)" 3 "attachments sent"

  # Ctrl with the key of V pastes in a Russian layout too.
  setxkbmap -layout us,ru
  clipboard_offer image/png <"$GUI_LIB/../../../icons/48x48.png"
  xdotool key ctrl+Cyrillic_em
  eventually_eq 4 "the picture pasted in the Russian layout sent" sent_count
}

# The program's peak resident memory (VmHWM), in KiB.
peak_memory() { awk '/^VmHWM:/ {print $2}' "/proc/$PROGRAM_PID/status"; }

# A list naming one large file many times: the page gets it once, streamed, so
# the program's memory stays where it was (reading every entry at once took it
# from 200 MB to 1.8 GB and left the page without answer for long).
test_pasted_list_naming_one_large_file_many_times_keeps_memory_flat() {
  session_start
  # A sanitized program's runtime would hold back what it frees (its quarantine).
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0:thread_local_quarantine_size_kb=0
  messenger_start
  composer_focused
  mkdir -p "$SESSION_DIR/files"
  truncate -s 40M "$SESSION_DIR/files/big.bin"  # sparse: made at once
  local uri list=
  uri=$(file_uri "$SESSION_DIR/files/big.bin")
  for _ in $(seq 12); do list+="$uri"$'\r\n'; done
  printf '%s' "$list" | clipboard_offer text/uri-list
  local before
  before=$(peak_memory)
  xdotool key ctrl+v
  eventually_eq '["«big.bin» больше 30 МБ — этот файл сервер не примет"]' "the composer refuses the one file" \
    page_js 'return [...document.querySelectorAll(".toasts .toast[data-kind=error] .toast-text")].map(t => t.textContent)'
  echo "peak memory ${before} KiB before the paste, $(peak_memory) KiB after"
  expect_le $(($(peak_memory) - before)) $((64 * 1024)) "the program's peak memory's growth in KiB"
  expect_eq "$(page_js 'return document.querySelector(".composer textarea").value')" '""' "text put into the composer"
  expect_eq "$(sent_count)" 0 "attachments sent"
}

# A clipboard that never hands its list over (a hung program, a stalled mount)
# holds the paste for a few seconds only: then its key goes on to the web
# view, which pastes what the clipboard holds by then, and a paste key pressed
# meanwhile pastes after it.
test_a_paste_that_gets_no_answer_is_given_up_and_keys_pressed_meanwhile_follow() {
  session_start
  messenger_start
  composer_focused
  local stalled
  "$STALLED_CLIPBOARD" >"$SESSION_DIR/stalled.out" &
  stalled=$!
  SESSION_PIDS+=($stalled)
  wait_for "the clipboard to offer a file list" bash -c "xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qxF text/uri-list"
  xdotool key ctrl+v
  wait_for "the program to ask for the list" grep -q '^asked' "$SESSION_DIR/stalled.out"
  # Gone, it answers no one, the program least of all; nor does it hold up
  # the next program that takes the clipboard.
  kill "$stalled"
  wait "$stalled" || true
  printf 'после' | clipboard_offer UTF8_STRING
  xdotool key ctrl+v
  eventually_eq '"послепосле"' "both keys pasted, in order" page_js 'return document.querySelector(".composer textarea").value'
  expect_eq "$(sent_count)" 0 "attachments sent"
}

# Notifications against a real notification server.
source "$(dirname "${BASH_SOURCE[0]}")/notification-server-cases.sh"
