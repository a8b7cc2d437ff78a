#pragma once
// The web view's settings for a window: no context menu, status bubble or
// browser keys of its own (the page is an application, not a site), zoom and
// developer tools as the description asks, and the page's color scheme.
#include "win32/sdk.hpp"
#include "win32/web_view.hpp"

namespace weft::win32 {

void apply_web_settings(ICoreWebView2* view, const WebViewOptions& options);

}  // namespace weft::win32
