#pragma once
// The native end of the page bridge. The message handler lives in a script
// world of its own, which only our relay script (injected into local-origin
// documents alone) can see: page-world code of a foreign document, or of a
// foreign frame inside our page, finds no handler to post to. The bridge in
// the page's world reaches the relay through DOM events on its own document.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "weft/backend.hpp"

namespace weft::gtk {

// Answers one page invocation with the JSON text of {ok, value|error}. Lives
// on the main thread; one that goes unanswered answers with an error.
class ScriptReply {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context);
  ~ScriptReply();
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;
  void send(bool ok, const Json& value_or_error);

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  bool answered_ = false;
};

// JS expression of the page-world transport function (message) -> Promise<reply>:
// page_transport.js, whose calls page_relay.js carries to the handler.
std::string page_transport_js();

// One raw invocation: its JSON text and the reply to answer it with.
using InvocationHandler = std::function<void(std::string text, std::shared_ptr<ScriptReply> reply)>;

// A user content manager carrying the bridge (init_script) and the relay,
// both limited to documents of local_origin, and the world-private handler.
// handler must stay valid until close_page_channel.
WebKitUserContentManager* make_page_channel(const WebviewSetup& setup, InvocationHandler* handler);
// Lets go of handler: invocations that still arrive are no longer delivered.
void close_page_channel(WebKitUserContentManager* manager, InvocationHandler* handler);

}  // namespace weft::gtk
