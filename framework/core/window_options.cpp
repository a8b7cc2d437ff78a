/*
 * Turns a WindowConfig into the WindowOptions that backends build from, and words the warnings
 * about what a backend drops. window_options copies and rounds the values. window_warnings uses
 * keys_set to list the set keys that the backend does not honour, and separately flags a
 * background colour it cannot read.
 */
#include "window_options.hpp"

#include <cmath>

#include "weft/color.hpp"
#include "weft/window_keys.hpp"

namespace weft {
namespace {

// lround rounds halves away from zero: 800.5 becomes 801, and 799.4 becomes 799.
int rounded(double value) { return static_cast<int>(std::lround(value)); }
// An unset limit becomes 0, which the GTK window's apply_options treats as no limit.
int rounded_or_none(const std::optional<double>& value) { return value ? rounded(*value) : 0; }

}  // namespace

WindowOptions window_options(const WindowConfig& config) {
  WindowOptions o;
  o.label = config.label;
  o.title = config.title;
  o.width = rounded(config.width);
  o.height = rounded(config.height);
  o.min_width = rounded_or_none(config.min_width);
  o.min_height = rounded_or_none(config.min_height);
  o.max_width = rounded_or_none(config.max_width);
  o.max_height = rounded_or_none(config.max_height);
  if (config.x && config.y) {
    o.x = rounded(*config.x);
    o.y = rounded(*config.y);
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
  o.fullscreen = config.fullscreen;
  o.always_on_top = config.always_on_top;
  o.skip_taskbar = config.skip_taskbar;
  o.content_protected = config.content_protected;
  o.drag_drop = config.drag_drop_enabled;
  if (config.background_color) o.background = parse_hex_color(*config.background_color);
  // Unset, the developer tools stay closed: this is the program as users get it.
  o.devtools = config.devtools.value_or(false);
  o.zoom_hotkeys = config.zoom_hotkeys_enabled;
  // The config holds a negative flag, so it is inverted here.
  o.javascript = !config.javascript_disabled;
  o.autofill = config.general_autofill_enabled;
  // Unset strings become empty in the options.
  o.user_agent = config.user_agent.value_or("");
  o.theme = config.theme.value_or("");
  return o;
}

std::vector<std::string> window_warnings(const WindowConfig& config, std::span<const std::string_view> unhonoured) {
  std::vector<std::string> warnings;
  std::string ignored;
  // Names are joined with ", ", so keys x and fullscreen give "x, fullscreen". keys_set throws if
  // unhonoured names a key it does not know.
  for (const std::string& key : keys_set(config, unhonoured)) ignored += (ignored.empty() ? "" : ", ") + key;
  if (!ignored.empty()) warnings.push_back("window " + config.label + ": this backend does not honour: " + ignored);
  // The colour is checked apart from the key list, because window_options parses it for every
  // backend.
  if (config.background_color && !parse_hex_color(*config.background_color)) {
    warnings.push_back("window " + config.label + ": backgroundColor \"" + *config.background_color +
                       "\" is not a #rrggbb colour: the platform's is kept");
  }
  return warnings;
}

}  // namespace weft
