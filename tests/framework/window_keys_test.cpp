// Which of a backend's unhonoured window keys a description sets: the rule,
// and each backend's list through it. Every row sets one thing away from the
// framework's default, and says which backends cannot carry it out.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "gtk/unhonoured_keys.hpp"
#include "weft/window_keys.hpp"
#include "win32/unhonoured_keys.hpp"

namespace weft {
namespace {

using Change = std::function<void(WindowConfig&)>;

// One row per key: a change that moves a default WindowConfig away from the default for that key
// alone, and whether gtk's and win32's lists each name it.
struct KeyCase {
  const char* key;  // in the description's spelling
  Change change;
  bool gtk, win32;  // whether that backend names it
};

const KeyCase kKeyCases[] = {
    {"title", [](WindowConfig& c) { c.title = "Merovin"; }, false, false},
    {"width", [](WindowConfig& c) { c.width = 1180; }, false, false},
    {"height", [](WindowConfig& c) { c.height = 780; }, false, false},
    {"minWidth", [](WindowConfig& c) { c.min_width = 900; }, false, false},
    {"minHeight", [](WindowConfig& c) { c.min_height = 600; }, false, false},
    {"maxWidth", [](WindowConfig& c) { c.max_width = 2000; }, false, false},
    {"x", [](WindowConfig& c) { c.x = 10; }, true, false},
    {"y", [](WindowConfig& c) { c.y = 20; }, true, false},
    {"center", [](WindowConfig& c) { c.center = true; }, false, false},
    {"decorations", [](WindowConfig& c) { c.decorations = false; }, false, false},
    {"resizable", [](WindowConfig& c) { c.resizable = false; }, false, false},
    {"maximizable", [](WindowConfig& c) { c.maximizable = false; }, true, false},
    {"minimizable", [](WindowConfig& c) { c.minimizable = false; }, true, false},
    {"closable", [](WindowConfig& c) { c.closable = false; }, true, true},
    {"focusable", [](WindowConfig& c) { c.focusable = false; }, true, true},
    {"shadow", [](WindowConfig& c) { c.shadow = false; }, true, false},
    {"visible", [](WindowConfig& c) { c.visible = false; }, false, false},
    {"focus", [](WindowConfig& c) { c.focus = false; }, false, false},
    {"maximized", [](WindowConfig& c) { c.maximized = true; }, false, false},
    {"fullscreen", [](WindowConfig& c) { c.fullscreen = true; }, false, true},
    {"transparent", [](WindowConfig& c) { c.transparent = true; }, true, true},
    {"alwaysOnTop", [](WindowConfig& c) { c.always_on_top = true; }, false, false},
    {"alwaysOnBottom", [](WindowConfig& c) { c.always_on_bottom = true; }, true, true},
    {"visibleOnAllWorkspaces", [](WindowConfig& c) { c.visible_on_all_workspaces = true; }, true, true},
    {"skipTaskbar", [](WindowConfig& c) { c.skip_taskbar = true; }, false, false},
    {"contentProtected", [](WindowConfig& c) { c.content_protected = true; }, true, false},
    {"dragDropEnabled", [](WindowConfig& c) { c.drag_drop_enabled = false; }, false, false},
    {"allowLinkPreview", [](WindowConfig& c) { c.allow_link_preview = false; }, true, true},
    {"generalAutofillEnabled", [](WindowConfig& c) { c.general_autofill_enabled = false; }, true, false},
    {"incognito", [](WindowConfig& c) { c.incognito = true; }, true, true},
    {"useHttpsScheme", [](WindowConfig& c) { c.use_https_scheme = true; }, true, true},
    {"zoomHotkeysEnabled", [](WindowConfig& c) { c.zoom_hotkeys_enabled = true; }, true, false},
    {"browserExtensionsEnabled", [](WindowConfig& c) { c.browser_extensions_enabled = true; }, true, true},
    {"javascriptDisabled", [](WindowConfig& c) { c.javascript_disabled = true; }, true, false},
    {"preventOverflow", [](WindowConfig& c) { c.prevent_overflow = true; }, true, true},
    // Set at all, even to the default's value.
    {"devtools", [](WindowConfig& c) { c.devtools = false; }, true, false},
    {"theme", [](WindowConfig& c) { c.theme = "dark"; }, true, false},
    {"backgroundColor", [](WindowConfig& c) { c.background_color = "#09080f"; }, false, false},
    {"userAgent", [](WindowConfig& c) { c.user_agent = "agent"; }, true, false},
    {"proxyUrl", [](WindowConfig& c) { c.proxy_url = "http://127.0.0.1:3128"; }, true, true},
    {"additionalBrowserArgs", [](WindowConfig& c) { c.additional_browser_args = "--x"; }, true, true},
    {"dataDirectory", [](WindowConfig& c) { c.data_directory = "C:\\data"; }, true, true},
    {"parent", [](WindowConfig& c) { c.parent = "main"; }, true, true},
};

// For each backend, a default config names nothing. Each single-key change names exactly that key
// when the backend's flag is set, and nothing otherwise. So every entry of a list, and every
// omission, is checked by itself.
TEST(WindowKeys, EachBackendNamesEachKeyItCannotCarryOutByItselfAndNoOther) {
  const struct {
    const char* backend;
    std::span<const std::string_view> list;
    // A pointer to member picks which KeyCase flag belongs to this backend, so one loop serves
    // both lists.
    bool KeyCase::*names;
  } backends[] = {{"gtk", gtk::kUnhonouredKeys, &KeyCase::gtk}, {"win32", win32::kUnhonouredKeys, &KeyCase::win32}};
  for (const auto& backend : backends) {
    EXPECT_TRUE(keys_set(WindowConfig{}, backend.list).empty()) << backend.backend;
    for (const KeyCase& c : kKeyCases) {
      // A fresh default config for each row, so one row's change never carries into the next.
      WindowConfig config;
      c.change(config);
      // c.*backend.names reads this backend's flag from the row.
      const auto expected = c.*backend.names ? std::vector<std::string>{c.key} : std::vector<std::string>{};
      EXPECT_EQ(keys_set(config, backend.list), expected) << backend.backend << ": " << c.key;
    }
  }
}

// keys_set returns names in the list's order: transparent comes before x here because the list
// puts it first. shadow is set but not listed, so it is absent. parent and fullscreen are listed
// but left at their defaults, so they are absent too.
TEST(WindowKeys, NamesTheListedKeysSetInTheListsOrderAndRefusesAnUnknownName) {
  WindowConfig config;
  config.transparent = true;
  config.x = 10;
  config.shadow = false;
  constexpr std::string_view listed[] = {"transparent", "parent", "x", "fullscreen"};
  EXPECT_EQ(keys_set(config, listed), (std::vector<std::string>{"transparent", "x"}));
  // The same list against a default config names nothing.
  EXPECT_TRUE(keys_set(WindowConfig{}, listed).empty());
  // A misspelt name in a backend's list would otherwise never warn.
  constexpr std::string_view misspelt[] = {"transparent", "Transparent"};
  // "Transparent" differs from "transparent" only in case and is no key, so keys_set throws
  // instead of passing over it.
  EXPECT_THROW(keys_set(config, misspelt), std::invalid_argument);
}

}  // namespace
}  // namespace weft
