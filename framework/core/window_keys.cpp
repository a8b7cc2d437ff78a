/*
 * Reports on which keys of a fixed set a window configuration departs from its defaults. Each
 * table entry pairs a key's configuration name with a test on WindowConfig. keys_set looks up each
 * requested name and keeps those whose test is true, which lets a backend name the settings it
 * will not carry out.
 */
#include "weft/window_keys.hpp"

#include <stdexcept>

namespace weft {
namespace {

// One checkable key: the name it has in the configuration, and its test.
struct Key {
  std::string_view name;
  bool (*set)(const WindowConfig&);  // differs from the default
};

// Every key some backend cannot carry out.
constexpr Key kKeys[] = {
    {"x", [](const WindowConfig& c) { return c.x.has_value(); }},
    {"y", [](const WindowConfig& c) { return c.y.has_value(); }},
    {"maximizable", [](const WindowConfig& c) { return !c.maximizable; }},
    {"minimizable", [](const WindowConfig& c) { return !c.minimizable; }},
    {"closable", [](const WindowConfig& c) { return !c.closable; }},
    {"focusable", [](const WindowConfig& c) { return !c.focusable; }},
    {"shadow", [](const WindowConfig& c) { return !c.shadow; }},
    {"allowLinkPreview", [](const WindowConfig& c) { return !c.allow_link_preview; }},
    {"generalAutofillEnabled", [](const WindowConfig& c) { return !c.general_autofill_enabled; }},
    {"fullscreen", [](const WindowConfig& c) { return c.fullscreen; }},
    {"transparent", [](const WindowConfig& c) { return c.transparent; }},
    {"alwaysOnBottom", [](const WindowConfig& c) { return c.always_on_bottom; }},
    {"visibleOnAllWorkspaces", [](const WindowConfig& c) { return c.visible_on_all_workspaces; }},
    {"contentProtected", [](const WindowConfig& c) { return c.content_protected; }},
    {"incognito", [](const WindowConfig& c) { return c.incognito; }},
    {"useHttpsScheme", [](const WindowConfig& c) { return c.use_https_scheme; }},
    {"zoomHotkeysEnabled", [](const WindowConfig& c) { return c.zoom_hotkeys_enabled; }},
    {"browserExtensionsEnabled", [](const WindowConfig& c) { return c.browser_extensions_enabled; }},
    {"javascriptDisabled", [](const WindowConfig& c) { return c.javascript_disabled; }},
    {"preventOverflow", [](const WindowConfig& c) { return c.prevent_overflow; }},
    {"devtools", [](const WindowConfig& c) { return c.devtools.has_value(); }},
    {"theme", [](const WindowConfig& c) { return c.theme.has_value(); }},
    {"backgroundColor", [](const WindowConfig& c) { return c.background_color.has_value(); }},
    {"userAgent", [](const WindowConfig& c) { return c.user_agent.has_value(); }},
    {"proxyUrl", [](const WindowConfig& c) { return c.proxy_url.has_value(); }},
    {"additionalBrowserArgs", [](const WindowConfig& c) { return c.additional_browser_args.has_value(); }},
    {"dataDirectory", [](const WindowConfig& c) { return c.data_directory.has_value(); }},
    {"parent", [](const WindowConfig& c) { return c.parent.has_value(); }},
};

}  // namespace

// The output keeps the order of names, with one entry for each name whose test passes, so a
// repeated name gives repeated entries. For names {"x", "fullscreen"} and a config with x set and
// fullscreen false, the result is {"x"}, even when y is unset.
std::vector<std::string> keys_set(const WindowConfig& config, std::span<const std::string_view> names) {
  std::vector<std::string> set;
  for (std::string_view name : names) {
    const Key* key = nullptr;
    // This is a linear scan of the whole table; a name that matches no entry leaves key null.
    for (const Key& known : kKeys) {
      if (known.name == name) key = &known;
    }
    // An unknown name is a caller error and throws rather than being skipped, so a misspelt key
    // cannot go unreported without notice.
    if (!key) throw std::invalid_argument("no window key " + std::string(name));
    if (key->set(config)) set.emplace_back(name);
  }
  return set;
}

}  // namespace weft
