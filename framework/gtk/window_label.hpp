#pragma once
// Which of our windows a web view belongs to, kept on the view itself: a
// request of the local scheme carries only its view.
#include <webkit2/webkit2.h>

#include <string>

namespace weft::gtk {

void set_window_label(WebKitWebView* view, const std::string& label);
// The label of the window a web view of ours belongs to; "" for any other view.
std::string window_label_of(WebKitWebView* view);

}  // namespace weft::gtk
