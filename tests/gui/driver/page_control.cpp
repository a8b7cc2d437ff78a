/*
 * Bridges standard input to the page. start_page_control keeps both callbacks in globals and
 * watches file descriptor 0 on the GLib main loop. on_line takes one line per wakeup and strips
 * its ending. It then hands a "!" line to the driver command and any other line to WebKit as the
 * body of an async function. on_result prints the outcome of that function through say. The
 * globals are read only inside the watch, so start_page_control must run before input can be
 * delivered.
 */
#include "page_control.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace weft::testing {
namespace {

FindView* g_find = nullptr;
DriverCommand* g_command = nullptr;

void on_result(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) {
    say("error %s", error ? error->message : "unknown");
    g_clear_error(&error);
    return;
  }
  // A body that returns nothing still prints a line, "result null", so the harness always gets one
  // line per call.
  char* json = jsc_value_is_undefined(value) ? g_strdup("null") : jsc_value_to_json(value, 0);
  say("result %s", json ? json : "null");
  g_free(json);
  g_object_unref(value);
}

gboolean on_line(GIOChannel* channel, GIOCondition condition, gpointer) {
  gchar* line = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
  // Input that arrives together with a hang-up is still read and handled; the watch ends only at
  // end of input or when a hang-up or error leaves no complete line.
  if (status == G_IO_STATUS_EOF || (condition & (G_IO_HUP | G_IO_ERR) && status != G_IO_STATUS_NORMAL)) {
    return G_SOURCE_REMOVE;
  }
  // A partial read keeps the watch, so the rest of the line is taken on a later wakeup.
  if (status != G_IO_STATUS_NORMAL || !line) return G_SOURCE_CONTINUE;
  std::string body(line, length);
  g_free(line);
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  if (body.empty()) return G_SOURCE_CONTINUE;
  if (body[0] == '!') {
    (*g_command)(body.substr(1));
    return G_SOURCE_CONTINUE;
  }
  WebKitWebView* view = (*g_find)();
  if (!view) {
    say("error no window");
    return G_SOURCE_CONTINUE;
  }
  webkit_web_view_call_async_javascript_function(view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_result, nullptr);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void start_page_control(FindView find_view, DriverCommand on_command) {
  g_find = new FindView(std::move(find_view));
  g_command = new DriverCommand(std::move(on_command));
  GIOChannel* channel = g_io_channel_unix_new(0);
  g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_line, nullptr);
  // g_io_add_watch holds its own reference to the channel, so dropping this one leaves standard
  // input watched.
  g_io_channel_unref(channel);
}

}  // namespace weft::testing
