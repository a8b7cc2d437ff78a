/*
 * Turns a window's configuration into this backend's window options, rounding sizes to whole
 * pixels and checking the background colour. Before creating the window, it warns once, in a
 * single message, about every key this backend ignores.
 */
#include <cmath>

#include "gtk/gtk_backend.hpp"
#include "gtk/unhonoured_keys.hpp"
#include "weft/color.hpp"
#include "weft/context.hpp"

namespace weft::gtk {
namespace {

// An absent bound becomes 0, and a set one is rounded to the nearest pixel, halves away from zero,
// so 799.5 gives 800.
int pixels(const std::optional<double>& value) { return value ? static_cast<int>(std::lround(*value)) : 0; }

WindowOptions window_options(const WindowConfig& config) {
  WindowOptions o;
  o.label = config.label;
  o.title = config.title;
  o.width = static_cast<int>(std::lround(config.width));
  o.height = static_cast<int>(std::lround(config.height));
  o.min_width = pixels(config.min_width);
  o.min_height = pixels(config.min_height);
  o.max_width = pixels(config.max_width);
  o.max_height = pixels(config.max_height);
  o.center = config.center;
  o.decorations = config.decorations;
  o.resizable = config.resizable;
  o.visible = config.visible;
  o.focus = config.focus;
  o.maximized = config.maximized;
  o.fullscreen = config.fullscreen;
  o.always_on_top = config.always_on_top;
  o.skip_taskbar = config.skip_taskbar;
  o.drag_drop = config.drag_drop_enabled;
  // A colour that fails to parse leaves background unset; it only produces a warning.
  if (config.background_color) {
    o.background = parse_hex_color(*config.background_color);
    if (!o.background) {
      g_warning("window %s: backgroundColor \"%s\" is not #rrggbb: the theme's colour is kept", config.label.c_str(),
                config.background_color->c_str());
    }
  }
  return o;
}

}  // namespace

Result<void> GtkBackend::create_window(const WindowConfig& config, const std::optional<Image>& icon,
                                       const WebviewSetup& webview) {
  std::string ignored;
  // The separator goes in only once the string already holds a key, so keys a and b give "a, b".
  for (const std::string& key : unhonoured_keys(config)) ignored += (ignored.empty() ? "" : ", ") + key;
  if (!ignored.empty()) {
    g_warning("window %s: this backend does not honour: %s", config.label.c_str(), ignored.c_str());
  }
  return create_window(window_options(config), icon, webview);
}

}  // namespace weft::gtk
