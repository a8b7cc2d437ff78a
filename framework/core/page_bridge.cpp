#include "weft/page_bridge.hpp"

#include "weft/json.hpp"

namespace weft {
namespace {

constexpr std::string_view kBridge = R"JS((function () {
  "use strict";
  if (window.__WEFT__) return;
  var send = (__TRANSPORT__);
  var key = __KEY__;
  var label = __LABEL__;
  var listeners = new Map();
  var nextId = 1;

  function invoke(cmd, args) {
    return Promise.resolve(send({ key: key, cmd: String(cmd), args: args == null ? {} : args }))
      .then(function (reply) {
        if (reply && reply.ok) return reply.value === undefined ? null : reply.value;
        throw String(reply && reply.error != null ? reply.error : "invoke failed");
      });
  }

  function listen(event, cb) {
    event = String(event);
    var id = nextId++;
    return invoke("event.listen", { event: event, handler: id }).then(function () {
      if (!listeners.has(event)) listeners.set(event, new Map());
      listeners.get(event).set(id, cb);
      return function unlisten() {
        var set = listeners.get(event);
        if (!set || !set.delete(id)) return;
        invoke("event.unlisten", { event: event, handler: id }).catch(function () {});
      };
    });
  }

  function emit(event, payload) {
    return invoke("event.emit", { event: String(event), payload: payload === undefined ? null : payload });
  }

  function dispatch(event, payload) {
    var set = listeners.get(event);
    if (!set) return;
    Array.from(set.values()).forEach(function (cb) {
      try { cb(payload); } catch (e) { setTimeout(function () { throw e; }); }
    });
  }

  function dragRegion(target) {
    return target && target.nodeType === 1 && target.hasAttribute("data-weft-drag-region");
  }
  document.addEventListener("mousedown", function (e) {
    if (e.button !== 0 || !dragRegion(e.target)) return;
    e.preventDefault();
    invoke(e.detail === 2 ? "window.internal_toggle_maximize" : "window.start_dragging").catch(function () {});
  }, true);

  Object.defineProperty(window, "__WEFT__", {
    value: Object.freeze({ label: label, invoke: invoke, listen: listen, emit: emit, __dispatch: dispatch }),
    enumerable: false, configurable: false, writable: false,
  });
})();
)JS";

void replace(std::string& s, std::string_view what, std::string_view with) {
  if (auto at = s.find(what); at != std::string::npos) s.replace(at, what.size(), with);
}

}  // namespace

Result<PageMessage> parse_page_message(std::string_view text) {
  // Copying a value nests as deep as the value does: a message nested deeper
  // than any call needs would overflow the stack further on.
  constexpr int kMaxDepth = 64;
  bool too_deep = false;
  const auto depth_check = [&](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDepth) too_deep = true;
    return !too_deep;
  };
  Json message = Json::parse(text, depth_check, false);
  if (too_deep) return fail("malformed invocation");
  const auto is_string = [&](const char* field) { return message.contains(field) && message[field].is_string(); };
  if (!message.is_object() || !is_string("key") || !is_string("cmd")) return fail("malformed invocation");
  PageMessage page;
  page.invoke_key = message["key"].get<std::string>();
  page.command = message["cmd"].get<std::string>();
  if (message.contains("args") && !message["args"].is_null()) page.args = std::move(message["args"]);
  return page;
}

std::string page_bridge_script(std::string_view invoke_key, std::string_view window_label,
                               std::string_view transport_js) {
  std::string script(kBridge);
  replace(script, "__TRANSPORT__", transport_js);
  replace(script, "__KEY__", Json(std::string(invoke_key)).dump());
  replace(script, "__LABEL__", Json(std::string(window_label)).dump());
  return script;
}

std::string page_dispatch_script(std::string_view event, const std::string& payload_json) {
  return "window.__WEFT__&&window.__WEFT__.__dispatch(" + Json(std::string(event)).dump() + "," +
         payload_json + ");";
}

}  // namespace weft
