#pragma once
// The page bridge's transport on this web view: the page posts each
// invocation as text "<id>\n<json>" with window.chrome.webview.postMessage,
// and hears the answer as a message event "<id>\n<reply json>". The web view
// raises WebMessageReceived for the top-level document only; its source and
// the document then shown are both checked against the local origin.
#include <optional>
#include <string>

#include "weft/json.hpp"

namespace weft::win32 {

// JS expression of the page-side transport function (message) -> Promise<reply>.
std::string page_transport_js();

// script, run only in a top-level document of origin. The web view adds a
// document script to every document and frame, whatever its origin.
std::string local_only(const std::string& script, const std::string& origin);

struct RawInvocation {
  std::string id;
  std::string json;
};
// An invocation as the transport posts it; nothing for any other text.
std::optional<RawInvocation> split_invocation(const std::string& text);

// The answer to invocation id, as the transport expects it.
std::string reply_text(const std::string& id, bool ok, const Json& value_or_error);

}  // namespace weft::win32
