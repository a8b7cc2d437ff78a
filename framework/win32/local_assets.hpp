#pragma once
// The local origin is plain HTTP ("http://<name>.localhost"), and no request
// for it reaches a network: the web view's resource-request interception hands
// each one to the core, whose answer (the embedded assets, their fallbacks,
// content types and headers) goes back as the response.
#include <functional>
#include <string>

#include "win32/sdk.hpp"
#include "weft/backend.hpp"

namespace weft::win32 {

using AnswerAsset = std::function<AssetResponse(const AssetRequest&)>;

HRESULT serve_local_origin(ICoreWebView2* view, ICoreWebView2Environment* environment, const std::string& origin,
                           const std::string& window_label, AnswerAsset answer);

}  // namespace weft::win32
