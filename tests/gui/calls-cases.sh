# Calls in the real program: its web view has no peer connection (Debian's
# WebKitGTK is built without WebRTC), so both ways fail at once, clearly, and
# capture nothing.

NO_WEBRTC_TEXT="Звонки недоступны: встроенный браузер программы не поддерживает WebRTC. Звоните из веб-версии в браузере"

# Starts a test server and the driver signed in as Anna, Boris's friend; sets CALL_SERVER and BORIS_ID.
start_signed_in_driver() {
  start_test_server
  CALL_SERVER=$TEST_SERVER
  local token anna
  read -r token anna BORIS_ID <<<"$(node "$GUI_LIB/call-peer.mjs" setup "$CALL_SERVER")"
  start_driver
  page_js "localStorage.setItem('merovin_api', '$CALL_SERVER'); localStorage.setItem('merovin_token', '$token');
    return true" >/dev/null
  page_reload
  eventually_eq true "the main screen" page_js "return !!document.querySelector('.sidebar [data-friend-id=\"$BORIS_ID\"]')"
  # Every capture the page asks for is counted.
  page_js 'window.__captures = 0; const md = navigator.mediaDevices;
    for (const name of ["getUserMedia", "getDisplayMedia"]) { const real = md[name] && md[name].bind(md);
      md[name] = (...args) => { window.__captures++; return real(...args); }; } return typeof RTCPeerConnection' >"$SESSION_DIR/rtc"
  expect_eq "$(cat "$SESSION_DIR/rtc")" '"undefined"' "RTCPeerConnection in the web view"
}

# The error toast's text once the call screen is back to idle.
call_error_text() {
  page_js 'for (let i = 0; i < 50 && (document.querySelector(".call") || !document.querySelector(".toasts .toast-text")); i++)
      await new Promise(r => setTimeout(r, 100));
    const t = document.querySelector(".toasts .toast[data-kind=error] .toast-text"); return t ? t.textContent : null'
}

test_call_started_in_the_program_fails_clearly() {
  session_start
  start_signed_in_driver
  page_js "document.querySelector('.sidebar [data-friend-id=\"$BORIS_ID\"]').click();
    for (let i = 0; i < 50 && !document.querySelector('button[aria-label=\"Позвонить\"]'); i++) await new Promise(r => setTimeout(r, 100));
    document.querySelector('button[aria-label=\"Позвонить\"]').click(); return true" >/dev/null
  expect_eq "$(call_error_text)" "\"$NO_WEBRTC_TEXT\"" "error of a started call"
  expect_eq "$(page_js 'return window.__captures')" 0 "captures"
  local offers
  offers=$(curl -sf "$CALL_SERVER/__control/socket-log?type=call_offer")
  expect_eq "$offers" '{"messages":[]}' "offers sent"
}

test_call_accepted_in_the_program_fails_clearly_and_rejects() {
  session_start
  start_signed_in_driver
  node "$GUI_LIB/call-peer.mjs" offer "$CALL_SERVER" >"$SESSION_DIR/peer.out" 2>&1 &
  SESSION_PIDS+=($!)
  eventually_eq true "the ringing card" page_js 'return !!document.querySelector(".call[data-phase=\"ringing-in\"]")'
  page_js 'document.querySelector("button[aria-label=\"Принять звонок\"]").click(); return true' >/dev/null
  expect_eq "$(call_error_text)" "\"$NO_WEBRTC_TEXT\"" "error of an accepted call"
  expect_eq "$(page_js 'return window.__captures')" 0 "captures"
  eventually_eq rejected "what the caller heard" cat "$SESSION_DIR/peer.out"
}
