#pragma once
// The web view shows a page's `title` texts as native tooltips, which it
// updates only when the pointer moves: one whose element goes away (or
// loses its title) under a resting pointer stayed on screen, and GTK showed
// one again after a press as soon as the pointer stirred, over the dialog or
// panel that the press opened. A script of the local page (page_tooltips.js)
// notices the change and has the view look at the pointer again, and holds
// the tooltips back after a press until the pointer is over another title,
// as a browser does.
#include <webkit2/webkit2.h>

#include <string>

namespace weft::gtk {

// Before the view's first load.
void follow_page_tooltips(WebKitWebView* view, const std::string& local_origin);

}  // namespace weft::gtk
