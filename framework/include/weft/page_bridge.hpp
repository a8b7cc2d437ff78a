#pragma once
// The page-side script object `window.__WEFT__` that the framework injects into
// documents of the local origin only (framework/core/page_bridge.js, embedded
// at build time). The web client detects the shell by it.
//
// Page API:
//   __WEFT__.label                         the window's label, e.g. "main"
//   __WEFT__.invoke(cmd, args?) -> Promise resolves with the JSON answer,
//                                  rejects with the error text (a string)
//   __WEFT__.listen(event, cb) -> Promise<() => void>   (cb receives the payload)
//   __WEFT__.emit(event, payload?) -> Promise
// Native -> page: the core runs `window.__WEFT__.__dispatch(event, payload)`.
// An element with the attribute `data-weft-drag-region` is the window's drag
// region: a primary press on it (not on a child) calls window.start_dragging,
// a double click window.internal_toggle_maximize.
#include <string>
#include <string_view>

#include "weft/backend.hpp"

namespace weft {

// One message of the transport as the page sent it, {key, cmd, args}, JSON
// text from outside: the key and the command must be strings, the arguments
// (absent or null: none) are passed on as they are. The window's label and
// the document's origin are the backend's to fill in.
Result<PageMessage> parse_page_message(std::string_view text);

// The JSON text of the answer to one message, as every transport hands it to
// the page: {"ok":true,"value":...} or {"ok":false,"error":"text"} (an error
// that is not a string goes as its JSON text). Text that is not UTF-8 is
// replaced, not thrown over.
std::string page_reply_json(bool ok, const Json& value_or_error);

// The bridge around the backend's transport, for one window. transport_js: a
// JS expression for a function (message) -> Promise<reply>, where message is
// {key, cmd, args} and reply is {ok: true, value} or {ok: false, error}.
// Supplied by the backend (Backend::page_transport_js).
std::string page_bridge_script(std::string_view invoke_key, std::string_view window_label,
                               std::string_view transport_js);

// The script that delivers one event to a page's listeners.
std::string page_dispatch_script(std::string_view event, const std::string& payload_json);

}  // namespace weft
