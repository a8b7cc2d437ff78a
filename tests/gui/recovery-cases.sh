# The window survives its web view: a web process that ends under the
# program (killed here, as the system's memory limit or a crash would end it)
# is replaced and the page boots again; one that keeps ending is given up on.

# The window's web process: a child of the program.
web_process() { pgrep -P "$PROGRAM_PID" -f WebKitWebProcess || true; }

# Kills the window's web process for good (SIGKILL) and waits for the next one.
kill_web_process() {
  local pid
  pid=$(web_process)
  [ -n "$pid" ] || { echo "no web process of the program" >&2; return 1; }
  kill -KILL "$pid"
  wait_for "a web process in place of $pid" bash -c "p=\$(pgrep -P $PROGRAM_PID -f WebKitWebProcess); [ -n \"\$p\" ] && [ \"\$p\" != $pid ]"
}

# The page of a fresh web process, signed in: the main screen with Boris in it.
main_screen_back() {
  eventually_eq true "the main screen again" page_js "return !window.__before_the_end && !!document.querySelector('.sidebar [data-friend-id=\"$BORIS_ID\"]')"
}

test_a_killed_web_process_boots_the_page_again_signed_in() {
  session_start
  start_signed_in_driver
  page_js 'window.__before_the_end = true; return true' >/dev/null
  kill_web_process
  main_screen_back
  # The socket is back too: what Boris sends now reaches the open chat.
  page_js "document.querySelector('.sidebar [data-friend-id=\"$BORIS_ID\"]').click(); return true" >/dev/null
  expect_eq "$(node "$GUI_LIB/call-peer.mjs" message "$CALL_SERVER" "Ты снова здесь?")" sent "Boris's message"
  eventually_eq true "the message in the chat" page_js \
    'return [...document.querySelectorAll("[data-message-id]")].some(b => b.textContent.includes("Ты снова здесь?"))'
  program_running
}

test_a_web_process_that_keeps_ending_is_given_up_and_tried_again() {
  session_start
  start_signed_in_driver
  local n
  for n in 1 2; do
    page_js 'window.__before_the_end = true; return true' >/dev/null
    kill_web_process
    main_screen_back
  done
  # The third end within a minute: the window says so instead of loading the page again.
  kill_web_process
  eventually_eq '"Не удаётся показать Merovin"' "the stopped page" page_js 'return document.querySelector("h1")?.textContent ?? null'
  # autofocus takes the button at the page's next frame, which may come after the heading is in
  eventually_eq '["Содержимое окна несколько раз подряд аварийно завершилось, поэтому Merovin больше не перезапускает его сам.","Попробовать снова"]' \
    "its text and focused button" page_js 'return [document.querySelector("p").textContent, document.activeElement.textContent]'
  # It stays: nothing reloads by itself.
  sleep 2
  expect_eq "$(page_js 'return location.href')" '"about:blank"' "the stopped page, two seconds on"
  # The user tries again, with a real click: the page boots, signed in.
  click_element '#retry'
  main_screen_back
  # A try again counts anew: one more end is recovered from by itself.
  page_js 'window.__before_the_end = true; return true' >/dev/null
  kill_web_process
  main_screen_back
  program_running
}
