#include "weft/page_bridge.hpp"

#include "page_scripts.hpp"  // generated from page_bridge.js
#include "weft/json.hpp"

namespace weft {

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

std::string page_reply_json(bool ok, const Json& value_or_error) {
  // Written out directly: the envelope is fixed, and this runs for every call.
  const auto dump = [](const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); };
  if (ok) return R"({"ok":true,"value":)" + dump(value_or_error) + "}";
  return R"({"ok":false,"error":)" + dump(value_or_error.is_string() ? value_or_error : Json(dump(value_or_error))) + "}";
}

std::string page_bridge_script(std::string_view invoke_key, std::string_view window_label,
                               std::string_view transport_js) {
  // Each piece on lines of its own, closed by a semicolon of its own: a comment
  // or a closing semicolon in either file ends where it should.
  std::string script = "(function () {\nvar install = ";
  script += page_scripts::page_bridge;
  script += "\n;\nvar transport = ";
  script += transport_js;
  script += "\n;\ninstall(transport, " + Json(std::string(invoke_key)).dump() + ", " +
            Json(std::string(window_label)).dump() + ");\n})();\n";
  return script;
}

std::string page_dispatch_script(std::string_view event, const std::string& payload_json) {
  return "window.__WEFT__&&window.__WEFT__.__dispatch(" + Json(std::string(event)).dump() + "," +
         payload_json + ");";
}

}  // namespace weft
