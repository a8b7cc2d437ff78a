/*
 * Turns a WindowConfig into WindowOptions. Keys this backend does not honour and a background
 * colour it cannot read are written to stderr before the window is made through the WindowOptions
 * overload.
 */
#include <cmath>
#include <cstdio>

#include "win32/unhonoured_keys.hpp"
#include "win32/win32_backend.hpp"
#include "weft/color.hpp"
#include "weft/context.hpp"

namespace weft::win32 {
namespace {

// An unset value becomes 0. lround rounds halves away from zero, so 799.5 becomes 800.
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
  // A position is copied only when both coordinates are set.
  if (config.x && config.y) {
    o.x = pixels(config.x);
    o.y = pixels(config.y);
  }
  o.center = config.center;
  o.decorations = config.decorations;
  o.resizable = config.resizable;
  o.maximizable = config.maximizable;
  o.minimizable = config.minimizable;
  o.shadow = config.shadow;
  o.visible = config.visible;
  o.focus = config.focus;
  o.maximized = config.maximized;
  o.always_on_top = config.always_on_top;
  o.skip_taskbar = config.skip_taskbar;
  o.content_protected = config.content_protected;
  o.drag_drop = config.drag_drop_enabled;
  // Unset, the developer tools stay closed: this is the program as users get it.
  o.web_view.devtools = config.devtools.value_or(false);
  o.web_view.zoom_hotkeys = config.zoom_hotkeys_enabled;
  o.web_view.javascript = !config.javascript_disabled;
  o.web_view.autofill = config.general_autofill_enabled;
  // The inverse of drag_drop: when the window takes drops, the page does not.
  o.web_view.page_takes_drops = !config.drag_drop_enabled;
  o.web_view.user_agent = config.user_agent.value_or("");
  o.web_view.theme = config.theme.value_or("");
  // A value that parse_hex_color rejects leaves background empty, which the warning below reports.
  if (config.background_color) o.background = parse_hex_color(*config.background_color);
  o.web_view.background = o.background;
  return o;
}

}  // namespace

Result<void> Win32Backend::create_window(const WindowConfig& config, const std::optional<Image>& icon,
                                         const WebviewSetup& webview) {
  std::string ignored;
  // The keys are joined with commas: "a" and "b" give "a, b".
  for (const std::string& key : unhonoured_keys(config)) ignored += (ignored.empty() ? "" : ", ") + key;
  if (!ignored.empty()) {
    std::fprintf(stderr, "window %s: this backend does not honour: %s\n", config.label.c_str(), ignored.c_str());
  }
  const WindowOptions options = window_options(config);
  if (config.background_color && !options.background) {
    std::fprintf(stderr, "window %s: backgroundColor \"%s\" is not a #rrggbb colour: the system's is kept\n",
                 config.label.c_str(), config.background_color->c_str());
  }
  // The result carries only success or failure; the window is created by the other overload.
  return create_window(options, icon, webview);
}

}  // namespace weft::win32
