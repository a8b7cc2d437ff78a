#pragma once
// The web view's own context menu never shows: the page draws its own.
#include <webkit2/webkit2.h>

namespace weft::gtk {

void suppress_context_menu(WebKitWebView* view);

}  // namespace weft::gtk
