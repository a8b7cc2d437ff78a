#include "gtk/page_channel.hpp"

#include "page_scripts.hpp"  // generated from page_transport.js and page_relay.js
#include "weft/page_bridge.hpp"

namespace weft::gtk {
namespace {

constexpr const char* kWorld = "weft-bridge";
constexpr const char* kHandler = "weft";

gboolean on_invocation(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                       gpointer data) {
  auto* handler = static_cast<InvocationHandler*>(data);
  // Shared so the handler can keep it after returning and answer later.
  auto answer = std::make_shared<ScriptReply>(reply, jsc_value_get_context(value));
  if (!jsc_value_is_string(value)) {
    answer->send(false, "malformed invocation");
    // TRUE tells WebKit this handler takes care of the reply; here the error goes at once.
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  std::string message(text);
  g_free(text);
  (*handler)(std::move(message), std::move(answer));
  return TRUE;
}

void add_script(WebKitUserContentManager* manager, std::string_view text, const char* world,
                const char* const* allow) {
  const std::string source(text);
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
  // An unanswered invocation still settles the page's promise, with an error.
  if (!answered_) send(false, "the invocation was dropped unanswered");
  webkit_script_message_reply_unref(reply_);
  g_object_unref(context_);
}

void ScriptReply::send(bool ok, const Json& value_or_error) {
  // Only the first answer reaches the page; later sends do nothing.
  if (answered_) return;
  answered_ = true;
  const std::string text = page_reply_json(ok, value_or_error);
  JSCValue* value = jsc_value_new_string(context_, text.c_str());
  webkit_script_message_reply_return_value(reply_, value);
  g_object_unref(value);
}

std::string page_transport_js() { return std::string(page_scripts::page_transport); }

WebKitUserContentManager* make_page_channel(const WebviewSetup& setup, InvocationHandler* handler) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  const std::string pattern = setup.local_origin + "/*";
  const char* allow[] = {pattern.c_str(), nullptr};
  add_script(manager, setup.init_script, nullptr, allow);
  add_script(manager, page_scripts::page_relay, kWorld, allow);
  // The "::weft" detail lets only messages to this handler name reach on_invocation. The
  // connection is made before registration.
  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kHandler).c_str(),
                   G_CALLBACK(on_invocation), handler);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler, kWorld);
  return manager;
}

void close_page_channel(WebKitUserContentManager* manager, InvocationHandler* handler) {
  // Disconnects every handler on manager connected with this data pointer.
  g_signal_handlers_disconnect_by_data(manager, handler);
}

}  // namespace weft::gtk
