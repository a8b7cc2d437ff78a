#pragma once
// A window without decorations has no frame to resize it by: thin invisible
// zones along its edges and corners, laid over the web view, start a
// resize through the window manager.
#include <gtk/gtk.h>

namespace weft::gtk {

// Adds the zones to overlay (the window's only child); they hide while the
// window is maximized or fullscreen.
void add_edge_zones(GtkWindow* window, GtkOverlay* overlay);

}  // namespace weft::gtk
