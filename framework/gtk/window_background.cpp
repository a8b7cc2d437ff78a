/*
 * Gives a window and its web view one background colour. The view gets the colour with its 0–255
 * channels scaled to 0–1, and the window gets a CSS rule added to its own style context.
 */
#include "gtk/window_background.hpp"

#include <string>

namespace weft::gtk {

void paint_background(GtkWindow* window, WebKitWebView* view, Rgb color) {
  // Each channel is scaled to GDK's 0 to 1 range, so 255 becomes 1.0 and 128 about 0.502. Alpha
  // stays fully opaque.
  const GdkRGBA rgba{color.r / 255.0, color.g / 255.0, color.b / 255.0, 1.0};
  webkit_web_view_set_background_color(view, &rgba);

  // The window's style, not the theme's: only this window changes.
  const std::string css = "window { background-color: rgb(" + std::to_string(color.r) + "," +
                          std::to_string(color.g) + "," + std::to_string(color.b) + "); }";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

}  // namespace weft::gtk
