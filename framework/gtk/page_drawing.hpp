#pragma once
// How the web view's page reaches the screen, as measured under Xvfb with
// openbox and no GPU (WebKitGTK 2.50, where ON_DEMAND reads back as ALWAYS):
// - Composited always (the default policy): without compositing (NEVER) a
//   chat draws as fast as below, but WebKit draws no backdrop-filter, which the
//   page's dialogs, toasts and panels use.
// - Where there is no GPU, the page is rasterized on the CPU: WebKit's Skia
//   otherwise rasterizes on Mesa's software GL, where a chat took 3 to 5 times
//   as long to draw, for the same picture.
// - Under X11 without a compositor, the composited web view does not draw
//   again a part of the window that another window uncovered until the page
//   draws a new frame: it stays black (or shows what covered it) meanwhile.
//   The window is drawn whole again whenever the X server reports it exposed.
#include <webkit2/webkit2.h>

#include <string>

namespace weft::gtk {

// The policy for every web view's settings.
void set_drawing_policy(WebKitSettings* settings);

// True when DRI_DIR holds a render node (renderD*): a GPU to draw on.
bool has_render_node(const std::string& dri_dir);

// Before the first web process starts: rasterization on the CPU where DRI_DIR
// holds no render node, unless the environment already says how.
void choose_rasterization(const std::string& dri_dir = "/dev/dri");

// Draws WINDOW whole whenever the X server reports a part of it exposed.
void redraw_when_exposed(GtkWindow* window);

}  // namespace weft::gtk
