// A window description's keys that the Windows backend cannot carry out are
// named, each by itself, and the keys it does carry out never are.
#include <gtest/gtest.h>

#include <functional>

#include "win32/unhonoured_keys.hpp"

namespace weft::win32 {
namespace {

using Change = std::function<void(WindowConfig&)>;

TEST(Win32UnhonouredKeys, EachKeyTheBackendCannotCarryOutIsNamed) {
  const std::pair<const char*, Change> cases[] = {
      {"closable", [](WindowConfig& c) { c.closable = false; }},
      {"fullscreen", [](WindowConfig& c) { c.fullscreen = true; }},
      {"transparent", [](WindowConfig& c) { c.transparent = true; }},
      {"incognito", [](WindowConfig& c) { c.incognito = true; }},
      {"useHttpsScheme", [](WindowConfig& c) { c.use_https_scheme = true; }},
      {"additionalBrowserArgs", [](WindowConfig& c) { c.additional_browser_args.emplace("--x"); }},
      {"dataDirectory", [](WindowConfig& c) { c.data_directory.emplace("C:\\data"); }},
      {"parent", [](WindowConfig& c) { c.parent.emplace("main"); }},
  };
  for (const auto& [name, change] : cases) {
    WindowConfig config;
    change(config);
    EXPECT_EQ(unhonoured_keys(config), std::vector<std::string>{name});
  }
}

// The ones GTK cannot carry out and this backend can are among them.
TEST(Win32UnhonouredKeys, TheKeysItCarriesOutAreNeverNamed) {
  WindowConfig config;
  EXPECT_TRUE(unhonoured_keys(config).empty());
  config.title = "Merovin";
  config.width = 1180;
  config.height = 780;
  config.min_width = 900;
  config.min_height = 600;
  config.max_width = 2000;
  config.x = 10;
  config.y = 20;
  config.center = true;
  config.decorations = false;
  config.resizable = false;
  config.maximizable = false;
  config.minimizable = false;
  config.shadow = false;
  config.visible = false;
  config.focus = false;
  config.maximized = true;
  config.always_on_top = true;
  config.skip_taskbar = true;
  config.content_protected = true;
  config.drag_drop_enabled = false;
  config.general_autofill_enabled = false;
  config.zoom_hotkeys_enabled = true;
  config.javascript_disabled = true;
  config.devtools = true;
  config.theme = "dark";
  config.user_agent = "agent";
  config.background_color = "#09080f";
  EXPECT_TRUE(unhonoured_keys(config).empty());
}

}  // namespace
}  // namespace weft::win32
