// The "autostart" plugin as the framework drives it; on Linux its entry is the
// desktop entry in $XDG_CONFIG_HOME/autostart.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "autostart/autostart_plugin.hpp"
#include "temp_dir.hpp"
#include "weft/context.hpp"

namespace weft::autostart {
namespace {

// Points XDG_CONFIG_HOME at a fresh temporary folder for each test, so the plugin's desktop entry
// is written there, and restores the old value afterwards.
class AutostartPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_config_home = old;
    ::setenv("XDG_CONFIG_HOME", temp.path().c_str(), 1);
  }
  void TearDown() override {
    // A variable that was unset before the test is unset again, not left set to an empty string.
    old_config_home ? ::setenv("XDG_CONFIG_HOME", old_config_home->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  }
  Result<Json> call(std::string_view command) { return plugin.invoke(command, Json::object()); }

  merovin::testing::TempDir temp;
  std::optional<std::string> old_config_home;
  PackageInfo package{"Merovin", {0, 3, 0}, "Merovin", "Merovin Messenger", "merovin-app"};
  // The plugin gets the log-on argument that its entry must pass back to the program.
  AutostartPlugin plugin{{"--autostart"}};
};

TEST_F(AutostartPluginTest, CommandsManageTheDesktopEntry) {
  EXPECT_EQ(plugin.name(), "autostart");
  // Commands fail until setup has been given the package.
  auto before_setup = call("is_enabled");
  ASSERT_FALSE(before_setup);

  ASSERT_TRUE(plugin.setup(package));
  EXPECT_EQ(call("is_enabled").value(), Json(false));
  EXPECT_EQ(call("enable").value(), Json(nullptr));
  EXPECT_EQ(call("is_enabled").value(), Json(true));

  // The entry starts this very program with the configured argument.
  std::ifstream in(temp.path() / "autostart" / "merovin.desktop");
  std::stringstream text;
  text << in.rdbuf();
  // The entry must start this very executable, found through /proc/self/exe, with every word
  // quoted.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_NE(text.str().find("\nExec=\"" + self + "\" \"--autostart\"\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\nName=Merovin\n"), std::string::npos) << text.str();

  EXPECT_EQ(call("disable").value(), Json(nullptr));
  EXPECT_EQ(call("is_enabled").value(), Json(false));
  // A second disable has nothing to remove, so it fails, and its error names the entry file.
  auto again = call("disable");
  ASSERT_FALSE(again);
  EXPECT_NE(again.error().find("merovin.desktop"), std::string::npos) << again.error();
}

TEST_F(AutostartPluginTest, UnknownCommandIsRefused) {
  ASSERT_TRUE(plugin.setup(package));
  // The refusal names the command with the plugin's prefix, as in autostart.set_path.
  auto answer = call("set_path");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "Command autostart.set_path not found");
}

}  // namespace
}  // namespace weft::autostart
