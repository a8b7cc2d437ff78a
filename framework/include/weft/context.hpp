#pragma once
// The application description that an application hands to the framework:
// identity, package information, windows, default icon, the allowed-command
// table and the embedded assets. Built once before the loop runs; never changed.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "weft/asset_provider.hpp"
#include "weft/image.hpp"
#include "weft/result.hpp"

namespace weft {

struct SemVer {
  unsigned major = 0, minor = 0, patch = 0;
  // "MAJOR.MINOR.PATCH", each a decimal number without leading zeros.
  static Result<SemVer> parse(std::string_view text);
  std::string to_string() const;
  bool operator==(const SemVer&) const = default;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// One window of the description. Sizes and positions are logical pixels.
// Keys that only other operating systems read are left out.
struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";  // relative to the local origin
  std::string title = "weft";
  double width = 800, height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  std::optional<double> x, y;
  bool center = false;
  bool decorations = true;
  bool create = true;
  bool visible = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool focus = true, focusable = true;
  bool shadow = true;
  bool drag_drop_enabled = true;  // dropped files go to the window, never to the page
  bool allow_link_preview = true;
  bool general_autofill_enabled = true;
  bool fullscreen = false, maximized = false, transparent = false;
  bool always_on_top = false, always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool incognito = false;  // false: the web view keeps a persistent profile
  bool use_https_scheme = false;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool javascript_disabled = false;
  bool prevent_overflow = false;
  std::optional<bool> devtools;
  std::optional<std::string> theme;  // unset: the system's
  std::optional<std::string> background_color;
  std::optional<std::string> user_agent;
  std::optional<std::string> proxy_url;
  std::optional<std::string> additional_browser_args;
  std::optional<std::string> data_directory;
  std::optional<std::string> parent;
};

// Who may run one framework command. Only documents of the local origin are
// ever granted anything; the patterns are globs over labels.
struct Grant {
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
};

// Full command name ("window.minimize") -> its grants.
using AllowedCommands = std::map<std::string, std::vector<Grant>, std::less<>>;

struct Context {
  std::string product_name;
  SemVer version;
  std::string identifier;
  PackageInfo package;
  std::vector<WindowConfig> windows;
  std::optional<Image> default_window_icon;
  AllowedCommands allowed_commands;
  AssetProvider assets;
};

}  // namespace weft
