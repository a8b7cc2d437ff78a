#include "win32/page_channel.hpp"

#include <algorithm>

namespace weft::win32 {
namespace {

constexpr const char* kTransport = R"JS((function () {
  var webview = window.chrome && window.chrome.webview;
  var pending = new Map(), next = 0;
  if (webview) {
    webview.addEventListener("message", function (e) {
      if (typeof e.data !== "string") return;
      var cut = e.data.indexOf("\n");
      var id = Number(e.data.slice(0, cut)), done = pending.get(id);
      if (cut < 0 || !done) return;
      pending.delete(id);
      done(JSON.parse(e.data.slice(cut + 1)));
    });
  }
  return function (message) {
    if (!webview) return Promise.resolve({ ok: false, error: "the web view has no message channel" });
    return new Promise(function (resolve) {
      var id = ++next;
      pending.set(id, resolve);
      webview.postMessage(id + "\n" + JSON.stringify(message));
    });
  };
})())JS";

}  // namespace

std::string page_transport_js() { return kTransport; }

std::string local_only(const std::string& script, const std::string& origin) {
  return "if (window.top === window && location.origin === " + Json(origin).dump() + ") {\n" + script + "\n}\n";
}

std::optional<RawInvocation> split_invocation(const std::string& text) {
  const auto cut = text.find('\n');
  if (cut == 0 || cut == std::string::npos || cut > 15) return std::nullopt;
  const std::string id = text.substr(0, cut);
  if (!std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return RawInvocation{id, text.substr(cut + 1)};
}

std::string reply_text(const std::string& id, bool ok, const Json& value_or_error) {
  const Json error = value_or_error.is_string() ? value_or_error : Json(value_or_error.dump());
  const Json reply = ok ? Json{{"ok", true}, {"value", value_or_error}} : Json{{"ok", false}, {"error", error}};
  // Text that is not UTF-8 cannot be written as JSON; it is replaced, not thrown over.
  return id + "\n" + reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace weft::win32
