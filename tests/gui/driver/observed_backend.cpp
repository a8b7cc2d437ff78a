#include "observed_backend.hpp"

#include <algorithm>

#include "page_control.hpp"
#include "weft/context.hpp"

namespace weft::testing {
namespace {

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

void on_first_paint(GObject* view, GAsyncResult* result, gpointer) {
  if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
    say("first-paint %.1f", jsc_value_to_double(value));
    g_object_unref(value);
  }
}

void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, kFirstPaint, -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_first_paint, nullptr);
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  return values[at];
}

}  // namespace

ObservedBackend::ObservedBackend() = default;

Result<void> ObservedBackend::init(BackendHost& host) {
  host_ = &host;
  return inner_.init(*this);
}

Result<void> ObservedBackend::create_window(const WindowConfig& config, const std::optional<Image>& icon,
                                            const WebviewSetup& webview) {
  auto made = inner_.create_window(config, icon, webview);
  if (made) {
    if (WebKitWebView* view = inner_.web_view(config.label)) {
      g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr);
      // No capture hardware here: WebKit's own mock microphones and cameras.
      webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view), TRUE);
    }
  }
  return made;
}

void ObservedBackend::on_page_message(PageMessage message, Reply reply) {
  arrivals_.push_back(std::chrono::steady_clock::now());
  host_->on_page_message(std::move(message), std::move(reply));
}

void ObservedBackend::on_window_event(std::string_view label, WindowEventData& event) {
  host_->on_window_event(label, event);
  say("window-event %.*s %s%s", int(label.size()), label.data(), kind_name(event.kind),
      event.prevented ? " prevented" : "");
  for (const std::string& path : event.paths) say("dropped %s", path.c_str());
}

void ObservedBackend::print_invoke_stats() {
  std::vector<double> gaps;
  for (size_t i = 1; i < arrivals_.size(); ++i) {
    gaps.push_back(std::chrono::duration<double, std::milli>(arrivals_[i] - arrivals_[i - 1]).count());
  }
  arrivals_.clear();
  if (gaps.empty()) {
    say("invoke-stats n 0");
    return;
  }
  say("invoke-stats n %zu p50 %.3f p99 %.3f", gaps.size(), percentile(gaps, 0.5), percentile(gaps, 0.99));
}

}  // namespace weft::testing
