/*
 * Stores a copy of the window label as object data on the web view under a fixed key. GObject
 * frees the copy when the data is replaced or the view goes.
 */
#include "gtk/window_label.hpp"

namespace weft::gtk {
namespace {

constexpr char kLabelKey[] = "weft-window-label";

}  // namespace

void set_window_label(WebKitWebView* view, const std::string& label) {
  g_object_set_data_full(G_OBJECT(view), kLabelKey, g_strdup(label.c_str()), g_free);
}

std::string window_label_of(WebKitWebView* view) {
  const auto* label = static_cast<const char*>(g_object_get_data(G_OBJECT(view), kLabelKey));
  return label ? label : "";
}

}  // namespace weft::gtk
