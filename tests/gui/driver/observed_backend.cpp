/*
 * Wraps the GTK backend and stands as its host: init hands the inner backend this object, so page
 * messages and window events pass through here before reaching the core's host. Each window it
 * makes gets a hook that logs the page's first paint, WebKit's mock capture devices, and a "bare"
 * script handler that echoes its value. Arrival times of invocations and of bare messages pile up,
 * with how long each invocation was held, until print_invoke_stats reports percentiles and clears
 * them. Forwarding needs init to have set host_; web_view alone copes with it unset.
 */
#include "observed_backend.hpp"

#include <algorithm>

#include "page_control.hpp"
#include "weft/context.hpp"

namespace weft::testing {
namespace {

// The switch names each listed kind; "?" covers any other value.
const char* kind_name(WindowEventData::Kind kind) {
  switch (kind) {
    case WindowEventData::Kind::CloseRequested: return "CloseRequested";
    case WindowEventData::Kind::Destroyed: return "Destroyed";
    case WindowEventData::Kind::Resized: return "Resized";
    case WindowEventData::Kind::Moved: return "Moved";
    case WindowEventData::Kind::Focused: return "Focused";
    case WindowEventData::Kind::Blurred: return "Blurred";
    case WindowEventData::Kind::DragDrop: return "DragDrop";
    case WindowEventData::Kind::ScaleChanged: return "ScaleChanged";
  }
  return "?";
}

// The page's own paint timing, read once it is there (as tools/bare-webview does).
constexpr const char* kFirstPaint = R"JS(
  for (;;) {
    const paint = performance.getEntriesByType("paint")[0];
    if (paint) return performance.timeOrigin + paint.startTime;
    await new Promise(r => setTimeout(r, 5));
  })JS";

// A failed or empty result is dropped without a line; a value is logged as timeOrigin plus
// startTime, in milliseconds since the epoch.
void on_first_paint(GObject* view, GAsyncResult* result, gpointer) {
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
    say("first-paint %.1f", jsc_value_to_double(value));
    g_object_unref(value);
  }
}

// Only the finished load starts the script, which polls every 5 ms until a paint entry exists.
void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, kFirstPaint, -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_first_paint, nullptr);
}

// Takes the values by copy to sort them. The index is p times the count, rounded down and capped
// at the last: with 10 values, p 0.5 picks index 5 and p 0.99 picks index 9.
double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  return values[at];
}

}  // namespace

ObservedBackend::ObservedBackend() = default;

Result<void> ObservedBackend::init(BackendHost& host) {
  host_ = &host;
  // The inner backend gets this object as its host, so its callbacks land in on_page_message and
  // on_window_event here.
  return inner_.init(*this);
}

Result<std::unique_ptr<PlatformWindow>> ObservedBackend::create_window(const WindowOptions& options,
                                                                       const std::optional<Image>& icon,
                                                                       const WebviewSetup& webview) {
  auto made = inner_.create_window(options, icon, webview);
  if (made) {
    // The cast holds because inner_ is the GTK backend, whose windows are gtk::AppWindow.
    WebKitWebView* view = static_cast<gtk::AppWindow&>(*made.value()).web_view();
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr);
    // No capture hardware here: WebKit's own mock microphones and cameras.
    webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view), TRUE);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    // The detailed name ::bare limits the signal to messages for the handler registered as "bare"
    // on the next line.
    g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(on_bare_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", nullptr);
  }
  return made;
}

// The core keeps the windows; the inner backend made every one of them.
WebKitWebView* ObservedBackend::web_view(std::string_view label) {
  // Null when init has not run or no window has that label.
  PlatformWindow* window = host_ ? host_->window(label) : nullptr;
  return window ? static_cast<gtk::AppWindow*>(window)->web_view() : nullptr;
}

gboolean ObservedBackend::on_bare_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                          gpointer self) {
  // true marks a bare message. Replying with the very value received makes it a pure echo round
  // trip, and returning TRUE tells WebKit the reply is taken care of.
  static_cast<ObservedBackend*>(self)->arrivals_.emplace_back(true, std::chrono::steady_clock::now());
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

void ObservedBackend::on_page_message(PageMessage message, Reply reply) {
  const auto arrived = std::chrono::steady_clock::now();
  // false marks an invocation in the same arrivals list that bare messages use.
  arrivals_.emplace_back(false, arrived);
  // The client's own "show me" at its start (per-call lines would weigh on the round-trip benchmark).
  if (message.command == "show_main_window") say("invoked show_main_window");
  // How long the native side holds a call: from its arrival to its answer.
  host_->on_page_message(std::move(message), [this, arrived, reply = std::move(reply)](bool ok, Json value) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - arrived).count();
    {
      std::lock_guard lock(held_mutex_);  // answers come from the workers too
      held_.push_back(ms);
    }
    reply(ok, std::move(value));
  });
}

void ObservedBackend::on_window_event(std::string_view label, WindowEventData& event) {
  // The host handles the event first, so " prevented" in the log reflects what its handlers did.
  host_->on_window_event(label, event);
  say("window-event %.*s %s%s", int(label.size()), label.data(), kind_name(event.kind),
      event.prevented ? " prevented" : "");
  // One "dropped" line per path, after the event's own line.
  for (const std::string& path : event.paths) say("dropped %s", path.c_str());
}

void ObservedBackend::print_invoke_stats() {
  std::vector<double> gaps[2];  // invocations, bare messages
  for (size_t i = 1; i < arrivals_.size(); ++i) {
    const auto& [bare, at] = arrivals_[i];
    if (arrivals_[i - 1].first != bare) continue;  // the first of a block
    // gaps[bare] indexes 0 for invocations and 1 for bare messages.
    gaps[bare].push_back(std::chrono::duration<double, std::milli>(at - arrivals_[i - 1].second).count());
  }
  // Both arrivals and held times are emptied here, so each report covers only what came since the
  // previous one.
  arrivals_.clear();
  std::vector<double> held;
  {
    std::lock_guard lock(held_mutex_);
    held.swap(held_);
  }
  // With no invocation gaps, only the count of zero is reported.
  if (gaps[0].empty()) {
    say("invoke-stats n 0");
    return;
  }
  say("invoke-stats n %zu p50 %.3f p99 %.3f held-p50 %.4f bare-n %zu bare-p50 %.3f", gaps[0].size(),
      percentile(gaps[0], 0.5), percentile(gaps[0], 0.99), percentile(held, 0.5), gaps[1].size(),
      gaps[1].empty() ? 0.0 : percentile(gaps[1], 0.5));
}

}  // namespace weft::testing
