// The shell's three commands: their answers, every bad argument, and names
// that are not theirs.
#include <gtest/gtest.h>

#include "shell_harness.hpp"

namespace merovin_app_lib::test {
namespace {

using weft::HeadlessBackend;
using weft::Json;

// Each case sends its values in order, then closes the window. The exit code shows the final flag:
// kStillRunning means the close was turned into hiding (flag true), 0 means the close ended the
// program. For example, {false, true} ends true, so the program keeps running.
TEST(SetCloseToTray, DecidesWhatTheNextCloseDoes) {
  struct Case {
    std::vector<Json> values;  // sent in order
    // This is the expected return of Shell::run.
    int code;
  };
  const Case cases[] = {
      {{}, kStillRunning},  // before any call the flag is true
      {{true}, kStillRunning},
      {{false}, 0},
      {{false, true}, kStillRunning},
      {{true, false}, 0},
  };
  for (const Case& c : cases) {
    Shell shell;
    EXPECT_EQ(shell.run([&](HeadlessBackend& b) {
      for (const Json& value : c.values) {
        // The "extra" key shows that unknown keys are ignored rather than refused.
        auto answer = b.invoke_from_page("main", "set_close_to_tray", {{"value", value}, {"extra", "ignored"}});
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->ok);
        // A successful call answers with null.
        EXPECT_EQ(answer->value, nullptr);
      }
      b.request_close("main");
    }),
              c.code)
        << Json(c.values).dump();
  }
}

// Starting from each flag value, every bad argument must be refused with the fixed prefix plus a
// reason. The exit code then proves the flag was not changed.
TEST(SetCloseToTray, ABadValueIsRefusedAndTheFlagKeepsItsValue) {
  const std::string prefix = "invalid args `value` for command `set_close_to_tray`: ";
  struct Case {
    Json args;
    std::string reason;
  };
  // The string "false" and the number 0 are not coerced to booleans. Key matching is
  // case-sensitive ("Value"), and array arguments count as a missing key.
  const Case cases[] = {
      {{{"value", "false"}}, "expected a boolean, found a string"},
      {{{"value", 0}}, "expected a boolean, found a number"},
      {{{"value", 1.5}}, "expected a boolean, found a number"},
      {{{"value", nullptr}}, "expected a boolean, found null"},
      {{{"value", {false}}}, "expected a boolean, found an array"},
      {Json::object(), "missing required key value"},
      {{{"Value", false}}, "missing required key value"},
      {Json::array(), "missing required key value"},
  };
  for (bool earlier : {true, false}) {
    Shell shell;
    const int code = shell.run([&](HeadlessBackend& b) {
      // Setting a known value first makes the final exit code show whether any refused call
      // changed it.
      ASSERT_TRUE(b.invoke_from_page("main", "set_close_to_tray", {{"value", earlier}})->ok);
      for (const Case& c : cases) {
        auto answer = b.invoke_from_page("main", "set_close_to_tray", c.args);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->ok) << c.args.dump();
        EXPECT_EQ(answer->value, prefix + c.reason) << c.args.dump();
      }
      b.request_close("main");
    });
    EXPECT_EQ(code, earlier ? kStillRunning : 0);
  }
}

// The answer depends only on whether the shell's arguments contain "--autostart", and it stays the
// same across three calls.
TEST(LaunchedAtLoginCommand, AnswersTheSameOnEveryCall) {
  for (bool at_login : {false, true}) {
    Shell shell;
    // Argument 0 is the program path; "--autostart" follows it.
    if (at_login) shell.arguments = {"/opt/merovin/merovin", "--autostart"};
    shell.run([&](HeadlessBackend& b) {
      for (int i = 0; i < 3; ++i) {
        auto answer = b.invoke_from_page("main", "launched_at_login", {{"ignored", 1}});
        ASSERT_TRUE(answer && answer->ok);
        EXPECT_EQ(answer->value, at_login);
      }
    });
  }
}

// Command names must match exactly. Case, surrounding spaces, dashes, plural or numeric suffixes,
// the empty name, and "quit" (a tray menu id, not a command) all answer "Command <name> not
// found".
TEST(ShellCommands, NamesMatchExactly) {
  Shell shell;
  shell.run([](HeadlessBackend& b) {
    // Minimising first means a near-miss of show_main_window that wrongly ran would be visible as
    // a restored window.
    ASSERT_TRUE(b.invoke_from_page("main", "window.minimize")->ok);
    for (const char* name : {"Show_main_window", "SHOW_MAIN_WINDOW", "show_main_window ", " show_main_window",
                             "show-main-window", "show_main_windows", "set_close_to_tray2", "Launched_at_login",
                             "", "quit"}) {
      // Passing value false means a near-miss of set_close_to_tray that wrongly ran would turn the
      // flag off, and the close below would then end the program.
      auto answer = b.invoke_from_page("main", name, {{"value", false}});
      ASSERT_TRUE(answer);
      EXPECT_FALSE(answer->ok) << name;
      EXPECT_EQ(answer->value, "Command " + std::string(name) + " not found");
    }
    // None of them did anything: the window stays minimised, the flag true.
    EXPECT_TRUE(b.window("main")->state.minimized);
    b.request_close("main");
    EXPECT_TRUE(b.running());
    EXPECT_TRUE(b.every_call_answered_once());
  });
}

}  // namespace
}  // namespace merovin_app_lib::test
