#include "win32/unhonoured_keys.hpp"

#include <functional>

namespace weft::win32 {

// The web view's environment is one per process, made before any window, so
// the keys that would configure it per window (its profile, its browser's
// arguments and extensions, the local origin's scheme) are not honoured.
std::vector<std::string> unhonoured_keys(const WindowConfig& config) {
  struct Key {
    const char* name;
    std::function<bool(const WindowConfig&)> set;  // differs from the default
  };
  static const Key kKeys[] = {
      {"closable", [](const WindowConfig& c) { return !c.closable; }},
      {"focusable", [](const WindowConfig& c) { return !c.focusable; }},
      {"allowLinkPreview", [](const WindowConfig& c) { return !c.allow_link_preview; }},
      {"fullscreen", [](const WindowConfig& c) { return c.fullscreen; }},
      {"transparent", [](const WindowConfig& c) { return c.transparent; }},
      {"alwaysOnBottom", [](const WindowConfig& c) { return c.always_on_bottom; }},
      {"visibleOnAllWorkspaces", [](const WindowConfig& c) { return c.visible_on_all_workspaces; }},
      {"incognito", [](const WindowConfig& c) { return c.incognito; }},
      {"useHttpsScheme", [](const WindowConfig& c) { return c.use_https_scheme; }},
      {"browserExtensionsEnabled", [](const WindowConfig& c) { return c.browser_extensions_enabled; }},
      {"preventOverflow", [](const WindowConfig& c) { return c.prevent_overflow; }},
      {"backgroundColor", [](const WindowConfig& c) { return c.background_color.has_value(); }},
      {"proxyUrl", [](const WindowConfig& c) { return c.proxy_url.has_value(); }},
      {"additionalBrowserArgs", [](const WindowConfig& c) { return c.additional_browser_args.has_value(); }},
      {"dataDirectory", [](const WindowConfig& c) { return c.data_directory.has_value(); }},
      {"parent", [](const WindowConfig& c) { return c.parent.has_value(); }},
  };
  std::vector<std::string> names;
  for (const Key& key : kKeys) {
    if (key.set(config)) names.emplace_back(key.name);
  }
  return names;
}

}  // namespace weft::win32
