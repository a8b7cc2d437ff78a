#pragma once
// The colour a window shows before its page paints: the window's own surface
// and the web view's background, so that a slow start never shows the
// theme's light window colour.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "weft/color.hpp"

namespace weft::gtk {

// Before the view loads anything: the view takes its colour only for pages yet to paint.
void paint_background(GtkWindow* window, WebKitWebView* view, Rgb color);

}  // namespace weft::gtk
