# Notifications against Debian's dunst, a real notification server, on the
# test's own session bus: what the fake service cannot show (a server that
# restarts and counts its ids afresh, what goes into its history, the icon
# it draws). The calls the program makes are watched on the bus.

# Starts dunst on a bus of the test's own (notification_service_start
# --bus-only first), notifications never expiring, and watches the calls to
# the notification service into $SESSION_DIR/calls.
dunst_start() {
  if [ ! -s "$SESSION_DIR/calls" ]; then
    mkdir -p "$XDG_CONFIG_HOME/dunst"
    printf '[global]\nfont = DejaVu Sans 10\n[urgency_low]\ntimeout = 0\n[urgency_normal]\ntimeout = 0\n[urgency_critical]\ntimeout = 0\n' \
      >"$XDG_CONFIG_HOME/dunst/dunstrc"
    dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications'" >"$SESSION_DIR/calls" 2>&1 &
    SESSION_PIDS+=($!)
  fi
  dunst >>"$SESSION_DIR/dunst.log" 2>&1 &
  DUNST_PID=$!
  SESSION_PIDS+=($DUNST_PID)
  wait_for "dunst" dunst_owns_the_name
}

dunst_stop() {
  kill "$DUNST_PID"
  wait "$DUNST_PID" 2>/dev/null || true
  wait_for "dunst to go" bash -c '! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications | grep -q "boolean true"'
}

dunst_owns_the_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q "boolean true"
}

# "DISPLAYED HISTORY": how many notifications dunst shows and keeps in its history.
dunst_counts() { echo "$(dunstctl count displayed) $(dunstctl count history)"; }

# How many times the program was heard asking to close a notification.
close_calls() { grep -c 'member=CloseNotification' "$SESSION_DIR/calls" || true; }

# Another program's notification: prints the id dunst gave it.
other_program_notifies() {
  gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications \
    --method org.freedesktop.Notifications.Notify "$1" 0 "" "$2" "$3" '[]' '{}' 0 | tr -dc '0-9'
}

# The share of pixels in the colour of the program's icon (a strong violet) in
# the window WINDOW, in hundredths of a percent.
violet_share() {
  import -window "$1" png:- 2>/dev/null |
    convert png:- -colorspace HSL -fx '(u.r > 0.72 && u.r < 0.83 && u.g > 0.5) ? 1 : 0' -format '%[fx:int(mean * 10000)]' info:
}

test_dunst_shows_messages_in_place_with_the_icon_and_brings_the_chat_back() {
  session_start
  notification_service_start --bus-only
  dunst_start
  messenger_start
  wmctrl -c Merovin
  wait_for "the window to hide" window_hidden
  local body
  for body in "Ты где?" "Ответь"; do
    control POST push "{\"user\": \"$ANNA\", \"message\": {\"type\": \"message\", \"message\": {\"id\": \"m-$body\",
      \"client_id\": \"c-$body\", \"sender_id\": \"$BORIS\", \"recipient_id\": \"$ANNA\", \"body\": \"$body\", \"kind\": \"text\",
      \"created_at\": \"$(date -u +%Y-%m-%dT%H:%M:%SZ)\", \"read_at\": null, \"deleted\": false, \"attachment\": null}}}" >/dev/null
    wait_for "the notification of \"$body\"" grep -q "string \"$body\"" "$SESSION_DIR/calls"
  done
  # The second replaced the first in place: nothing was closed into the history.
  eventually_eq "1 0" "shown and in the history" dunst_counts
  expect_eq "$(close_calls)" 0 "notifications the program closed"
  local popup
  popup=$(xdotool search --class Dunst | head -n1)
  expect_ge "$(violet_share "$popup")" 100 "the program's icon in dunst's notification (violet share, 1/10000)"

  # Its default action, as a click gives it: the window comes back on the chat.
  dunstctl action 0
  wait_for "the window to come back" window_viewable
  eventually_eq '"Сообщение для Борис…"' "the chat with the sender is open" \
    page_js 'const t = document.querySelector(".composer textarea"); return t ? t.placeholder : null'
  eventually_eq "0 1" "the clicked one closed into the history" dunst_counts
  expect_eq "$(dunstctl history | jq -r '.data[0][0] | [.appname.data, .summary.data, .body.data] | join("|")')" \
    "Merovin|Борис|Ответь" "what dunst kept"
}

test_dunst_restarted_keeps_other_programs_notifications() {
  session_start
  notification_service_start --bus-only
  dunst_start
  start_driver
  page_js 'await Notification.requestPermission();
    window.__notes = [new Notification("Аня", {body: "первое", tag: "u1", silent: true})]; return true' >/dev/null
  eventually_eq "1 0" "the page's notification shown" dunst_counts
  # The server goes and comes back (as bus activation restarts it): it counts its ids afresh.
  dunst_stop
  dunst_start
  local other
  other=$(other_program_notifies Почта "Новое письмо" "от Бориса")
  eventually_eq "1 0" "the other program's notification shown" dunst_counts
  page_js '__notes.push(new Notification("Аня", {body: "второе", tag: "u1", silent: true})); return true' >/dev/null
  wait_for "the second notification" grep -q 'string "второе"' "$SESSION_DIR/calls"
  eventually_eq "2 0" "shown and in the history" dunst_counts
  expect_eq "$(close_calls)" 0 "notifications the program closed"
  expect_match "$(grep -A2 'member=Notify' "$SESSION_DIR/calls" | tail -n 2 | tr -s ' \n' ' ')" 'string "Merovin" uint32 0 ' \
    "the second one replaced nothing (the other program has id $other)"
}
