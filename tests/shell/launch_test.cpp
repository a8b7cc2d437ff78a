/*
 * Checks when launched_at_login reports a start at log-on, and that process_arguments returns this
 * process's own arguments. An argument counts only if it is exactly "--autostart", at any position
 * including argument 0. Case, dashes, spaces, "=" suffixes and a trailing NUL all make it fail to
 * match. An argument that is not valid UTF-8 is skipped while the search goes on.
 */
#include <gtest/gtest.h>

#include "launch.hpp"

namespace merovin_app_lib {
namespace {

TEST(LaunchedAtLogin, OnlyTheExactArgumentAnywhereCounts) {
  struct Case {
    std::vector<std::string> arguments;
    bool at_login;
  };
  const std::string not_utf8 = "\xC3\x28\xFF";
  const Case cases[] = {
      {{"C:\\Program Files\\Merovin\\merovin.exe", "--autostart"}, true},
      {{"--autostart"}, true},  // argument 0 counts too
      {{"merovin", "--minimized", "--autostart", "x"}, true},
      {{"merovin"}, false},
      {{}, false},
      {{"merovin", "--AUTOSTART"}, false},
      {{"merovin", "--Autostart"}, false},
      {{"merovin", "--autostart=1"}, false},
      {{"merovin", "--autostart="}, false},
      {{"merovin", "-autostart"}, false},
      {{"merovin", "autostart"}, false},
      {{"merovin", "--autostart "}, false},
      {{"merovin", " --autostart"}, false},
      {{"merovin", "--autostartx"}, false},
      {{"merovin", std::string("--autostart\0", 12)}, false},
      {{"merovin", not_utf8, "--autostart"}, true},  // passed over, the walk goes on
      {{"merovin", not_utf8}, false},
      {{"merovin", "--autostart" + not_utf8}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(launched_at_login(c.arguments), c.at_login) << ::testing::PrintToString(c.arguments);
  }
}

// Reads the real process's arguments, so argument 0 must name this test binary.
TEST(ProcessArguments, AreThisProcesssOwnStartingWithItsPath) {
  const std::vector<std::string> arguments = process_arguments();
  ASSERT_FALSE(arguments.empty());
  EXPECT_NE(arguments[0].find("merovin_shell_tests"), std::string::npos);
}

}  // namespace
}  // namespace merovin_app_lib
