/*
 * Text helpers for the message transport: a guard that runs page code only in a local top-level
 * document, parsing of an incoming "<id>\n<json>" message, and a reply in the same shape.
 */
#include "win32/page_channel.hpp"

#include <algorithm>

#include "page_scripts.hpp"  // generated from page_transport.js
#include "weft/page_bridge.hpp"

namespace weft::win32 {

std::string page_transport_js() { return std::string(page_scripts::page_transport); }

std::string local_only(const std::string& script, const std::string& origin) {
  // The origin is JSON-encoded, so it lands in the script as a quoted string literal.
  return "if (window.top === window && location.origin === " + Json(origin).dump() + ") {\n" + script + "\n}\n";
}

std::optional<RawInvocation> split_invocation(const std::string& text) {
  const auto cut = text.find('\n');
  // The id must be 1 to 15 digits before the first newline: "42\n{}" gives id "42" and json "{}",
  // while "\n{}" or "x1\n{}" give nothing.
  if (cut == 0 || cut == std::string::npos || cut > 15) return std::nullopt;
  const std::string id = text.substr(0, cut);
  if (!std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return RawInvocation{id, text.substr(cut + 1)};
}

std::string reply_text(const std::string& id, bool ok, const Json& value_or_error) {
  return id + "\n" + page_reply_json(ok, value_or_error);
}

}  // namespace weft::win32
