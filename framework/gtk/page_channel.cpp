#include "gtk/page_channel.hpp"

namespace weft::gtk {
namespace {

constexpr const char* kWorld = "weft-bridge";
constexpr const char* kHandler = "weft";

// Page world: numbered calls out as "weft:invoke" events, answers back as
// "weft:reply" events; both carry text ("<id>\n<json>"), which crosses worlds as is.
constexpr const char* kTransport = R"JS((function () {
  var pending = new Map(), next = 0;
  document.addEventListener("weft:reply", function (e) {
    var text = String(e.detail), cut = text.indexOf("\n");
    var id = Number(text.slice(0, cut)), done = pending.get(id);
    if (!done) return;
    pending.delete(id);
    done(JSON.parse(text.slice(cut + 1)));
  });
  return function (message) {
    return new Promise(function (resolve) {
      var id = ++next;
      pending.set(id, resolve);
      document.dispatchEvent(new CustomEvent("weft:invoke", { detail: id + "\n" + JSON.stringify(message) }));
    });
  };
})())JS";

// The relay, in the bridge's own world.
constexpr const char* kRelay = R"JS((function () {
  "use strict";
  var handler = window.webkit.messageHandlers.weft;
  function answer(id, text) {
    document.dispatchEvent(new CustomEvent("weft:reply", { detail: id + "\n" + text }));
  }
  document.addEventListener("weft:invoke", function (e) {
    var text = String(e.detail), cut = text.indexOf("\n");
    if (cut < 0) return;
    var id = text.slice(0, cut);
    handler.postMessage(text.slice(cut + 1)).then(function (reply) { answer(id, String(reply)); },
      function (error) { answer(id, JSON.stringify({ ok: false, error: String(error) })); });
  });
})();)JS";

gboolean on_invocation(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                       gpointer data) {
  auto* handler = static_cast<InvocationHandler*>(data);
  auto answer = std::make_shared<ScriptReply>(reply, jsc_value_get_context(value));
  if (!jsc_value_is_string(value)) {
    answer->send(false, "malformed invocation");
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  std::string message(text);
  g_free(text);
  (*handler)(std::move(message), std::move(answer));
  return TRUE;
}

void add_script(WebKitUserContentManager* manager, const std::string& source, const char* world,
                const char* const* allow) {
  WebKitUserScript* script = world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                                                      allow, nullptr)
                                   : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

ScriptReply::ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

ScriptReply::~ScriptReply() {
  if (!answered_) send(false, "the invocation was dropped unanswered");
  webkit_script_message_reply_unref(reply_);
  g_object_unref(context_);
}

void ScriptReply::send(bool ok, const Json& value_or_error) {
  if (answered_) return;
  answered_ = true;
  const std::string text = reply_json(ok, value_or_error);
  JSCValue* value = jsc_value_new_string(context_, text.c_str());
  webkit_script_message_reply_return_value(reply_, value);
  g_object_unref(value);
}

std::string reply_json(bool ok, const Json& value_or_error) {
  // Written out directly: the envelope is fixed, and this runs for every call.
  const auto dump = [](const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); };
  if (ok) return R"({"ok":true,"value":)" + dump(value_or_error) + "}";
  return R"({"ok":false,"error":)" + dump(value_or_error.is_string() ? value_or_error : Json(dump(value_or_error))) + "}";
}

std::string page_transport_js() { return kTransport; }

WebKitUserContentManager* make_page_channel(const WebviewSetup& setup, InvocationHandler* handler) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  const std::string pattern = setup.local_origin + "/*";
  const char* allow[] = {pattern.c_str(), nullptr};
  add_script(manager, setup.init_script, nullptr, allow);
  add_script(manager, kRelay, kWorld, allow);
  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kHandler).c_str(),
                   G_CALLBACK(on_invocation), handler);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler, kWorld);
  return manager;
}

void close_page_channel(WebKitUserContentManager* manager, InvocationHandler* handler) {
  g_signal_handlers_disconnect_by_data(manager, handler);
}

}  // namespace weft::gtk
