#pragma once
// The local origin is plain HTTP ("http://<name>.localhost"), and no request
// for it reaches a network: the web view's resource-request interception hands
// each one to the core, whose answer (the embedded assets, their fallbacks,
// content types and headers) goes back as the response, with the reason
// phrase of its status. A request the filter gives that cannot be answered
// as it should is answered with a fixed error: none is left to the network.
#include <functional>
#include <string>

#include "win32/sdk.hpp"
#include "weft/backend.hpp"

namespace weft::win32 {

using AnswerAsset = std::function<AssetResponse(const AssetRequest&)>;

// Fails, serving nothing, when not even the fixed error can be made.
HRESULT serve_local_origin(ICoreWebView2* view, ICoreWebView2Environment* environment, const std::string& origin,
                           const std::string& window_label, AnswerAsset answer);

}  // namespace weft::win32
