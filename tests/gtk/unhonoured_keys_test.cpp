// A window description's keys that the GTK backend cannot carry out are named,
// each by itself, and the keys it does carry out never are.
#include <gtest/gtest.h>

#include <functional>

#include "gtk/unhonoured_keys.hpp"

namespace weft::gtk {
namespace {

using Change = std::function<void(WindowConfig&)>;

// Each case sets one key on a fresh config, and that key's name alone, in the description's
// spelling, is the whole result. devtools counts even when set to false.
TEST(UnhonouredKeys, EachKeyTheBackendCannotCarryOutIsNamed) {
  const std::pair<const char*, Change> cases[] = {
      {"x", [](WindowConfig& c) { c.x = 10; }},
      {"maximizable", [](WindowConfig& c) { c.maximizable = false; }},
      {"closable", [](WindowConfig& c) { c.closable = false; }},
      {"shadow", [](WindowConfig& c) { c.shadow = false; }},
      {"transparent", [](WindowConfig& c) { c.transparent = true; }},
      {"incognito", [](WindowConfig& c) { c.incognito = true; }},
      {"javascriptDisabled", [](WindowConfig& c) { c.javascript_disabled = true; }},
      {"devtools", [](WindowConfig& c) { c.devtools = false; }},
      {"userAgent", [](WindowConfig& c) { c.user_agent.emplace("agent"); }},
      {"parent", [](WindowConfig& c) { c.parent.emplace("main"); }},
  };
  for (const auto& [name, change] : cases) {
    WindowConfig config;
    change(config);
    EXPECT_EQ(unhonoured_keys(config), std::vector<std::string>{name});
  }
}

// A default config names nothing, and setting every key this backend carries out, all at once,
// still names nothing.
TEST(UnhonouredKeys, TheKeysItCarriesOutAreNeverNamed) {
  WindowConfig config;
  EXPECT_TRUE(unhonoured_keys(config).empty());
  config.title = "Merovin";
  config.width = 1180;
  config.height = 780;
  config.min_width = 900;
  config.min_height = 600;
  config.max_width = 2000;
  config.center = true;
  config.decorations = false;
  config.resizable = false;
  config.visible = false;
  config.focus = false;
  config.maximized = true;
  config.fullscreen = true;
  config.always_on_top = true;
  config.skip_taskbar = true;
  config.drag_drop_enabled = false;
  // A set background colour is one of the keys carried out, so it is not named either.
  config.background_color.emplace("#09080f");
  EXPECT_TRUE(unhonoured_keys(config).empty());
}

}  // namespace
}  // namespace weft::gtk
