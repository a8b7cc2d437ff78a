#pragma once
// Test control of a running program: reads lines from standard input, runs
// each as the body of an async JS function in the page of the window "main"
// (in the page's own world) and prints "result <json>" or "error <text>".
// A line that starts with "!" is a command for the driver itself.
#include <functional>
#include <string>

#include <webkit2/webkit2.h>

namespace weft::testing {

using FindView = std::function<WebKitWebView*()>;
using DriverCommand = std::function<void(const std::string& command)>;

// Starts reading standard input on the GLib main loop.
void start_page_control(FindView find_view, DriverCommand on_command);

// Prints one line on standard output at once (the harness reads it as it comes).
void say(const char* format, ...) G_GNUC_PRINTF(1, 2);

}  // namespace weft::testing
