# The program's first moments: what it writes on its error output in ordinary use.

# Lines of the kinds GLib and GTK write when something is wrong.
program_warnings() { grep -E 'CRITICAL|WARNING' "$SESSION_DIR/program.err" || true; }

file_chooser_shown() { xdotool search --onlyvisible --name '^Select File$' >/dev/null 2>&1; }
file_chooser_gone() { ! file_chooser_shown; }

test_start_and_the_file_chooser_write_no_warnings() {
  session_start
  start_driver
  eventually_eq true "the title bar is drawn" page_js 'return !!document.querySelector(".titlebar")'
  expect_eq "$(program_warnings)" "" "warnings at start"

  # A file input, clicked for real (a chooser opens only from a user's click), then the chooser cancelled.
  page_js 'const i = document.createElement("input"); i.type = "file"; i.id = "picker";
    i.style = "position:fixed;left:200px;top:200px;width:300px;height:100px;z-index:99999";
    window.__cancelled = false; i.addEventListener("cancel", () => { __cancelled = true });
    document.body.appendChild(i); return true' >/dev/null
  click_element '#picker'
  wait_for "the file chooser" file_chooser_shown
  xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Select File$')" key Escape
  wait_for "the file chooser to close" file_chooser_gone
  eventually_eq true "the page told of the cancel" page_js 'return __cancelled'
  expect_eq "$(program_warnings)" "" "warnings after the file chooser"
}
