// The tray and the window: what brings the window back, what leaves it alone,
// closing to the tray, and the ways the program ends.
#include <gtest/gtest.h>

#include "shell_harness.hpp"

namespace merovin_app_lib::test {
namespace {

using weft::ButtonState;
using weft::HeadlessBackend;
using weft::MouseButton;
using Kind = weft::TrayIconEvent::Kind;

// Puts the window into a starting state through the user's own means.
struct Start {
  // The name labels failure messages.
  const char* name;
  std::function<void(HeadlessBackend&)> make;
};
// Four starting states. "hidden" is reached by the system close, which only hides while the flag
// keeps its starting value of true.
const Start kStarts[] = {
    {"visible", [](HeadlessBackend&) {}},
    {"hidden", [](HeadlessBackend& b) { b.request_close("main"); }},
    {"minimized", [](HeadlessBackend& b) { ASSERT_TRUE(b.invoke_from_page("main", "window.minimize")->ok); }},
    {"minimized and hidden",
     [](HeadlessBackend& b) {
       ASSERT_TRUE(b.invoke_from_page("main", "window.minimize")->ok);
       b.request_close("main");
     }},
};

struct Bring {
  const char* name;
  std::function<void(HeadlessBackend&)> act;
};
// The four actions that should bring the window back: a left release on the icon, two menu items
// and the page command.
const Bring kBrings[] = {
    {"left release", [](HeadlessBackend& b) { b.tray_click("main", MouseButton::Left, ButtonState::Up); }},
    {"open", [](HeadlessBackend& b) { b.choose_menu_item("main", "open"); }},
    {"settings", [](HeadlessBackend& b) { b.choose_menu_item("main", "settings"); }},
    {"show_main_window", [](HeadlessBackend& b) { EXPECT_EQ(b.invoke_from_page("main", "show_main_window")->value, nullptr); }},
};

// All 16 pairs of start and action must issue exactly show, unminimize and set_focus, in that
// order. Even an already visible window gets all three.
TEST(TrayBehaviour, EveryWayBackShowsRestoresAndFocusesTheWindow) {
  for (const Start& start : kStarts) {
    for (const Bring& bring : kBrings) {
      Shell shell;
      EXPECT_EQ(shell.run([&](HeadlessBackend& b) {
        start.make(b);
        // Only operations recorded after this count are compared, so start-up and the starting
        // action are excluded.
        const size_t before = b.operations().size();
        bring.act(b);
        EXPECT_TRUE(Shell::shown(b)) << start.name << " + " << bring.name;
        const std::vector<std::string> issued(b.operations().begin() + before, b.operations().end());
        EXPECT_EQ(issued, (std::vector<std::string>{"show main", "unminimize main", "set_focus main"}))
            << start.name << " + " << bring.name;
      }),
                kStillRunning);
    }
  }
}

// From the hidden state, none of these events may issue an operation or show the window: left
// press, right and middle clicks, a right double click, pointer movement and an unknown menu id.
TEST(TrayBehaviour, OtherTrayEventsLeaveTheWindowAlone) {
  Shell shell;
  shell.run([](HeadlessBackend& b) {
    b.request_close("main");
    const size_t before = b.operations().size();
    b.tray_click("main", MouseButton::Left, ButtonState::Down);
    b.tray_click("main", MouseButton::Right, ButtonState::Down);
    b.tray_click("main", MouseButton::Right, ButtonState::Up);
    b.tray_click("main", MouseButton::Middle, ButtonState::Down);
    b.tray_click("main", MouseButton::Middle, ButtonState::Up);
    b.tray_double_click("main", MouseButton::Right);
    for (Kind kind : {Kind::Enter, Kind::Move, Kind::Leave}) b.tray_pointer("main", kind);
    b.choose_menu_item("main", "unknown");
    EXPECT_FALSE(b.window("main")->state.visible);
    EXPECT_EQ(b.operations().size(), before);
    // A right double click brings two releases (as a left double click gives two shows below), so
    // one single right release plus two give 3 openings.
    EXPECT_EQ(b.menu_openings("main"), 3);  // the right releases open the menu
    EXPECT_TRUE(b.running());
  });
}

// A left double click shows the window once per release, i.e. twice, and never opens the menu.
TEST(TrayBehaviour, ALeftClickNeverOpensTheMenuAndADoubleClickShowsOncePerRelease) {
  Shell shell;
  shell.run([](HeadlessBackend& b) {
    b.request_close("main");
    b.tray_double_click("main", MouseButton::Left);
    EXPECT_TRUE(Shell::shown(b));
    EXPECT_EQ(std::count(b.operations().begin(), b.operations().end(), "show main"), 2);
    EXPECT_EQ(b.menu_openings("main"), 0);
  });
}

// The settings item both shows the window and emits tray-open-settings with a null payload to the
// page's listener.
TEST(TrayBehaviour, SettingsShowsTheWindowAndTellsThePage) {
  Shell shell;
  shell.run([](HeadlessBackend& b) {
    // The listener is registered before the item is chosen, so the event has someone to receive
    // it.
    ASSERT_TRUE(b.invoke_from_page("main", "event.listen", {{"event", "tray-open-settings"}, {"handler", 1}})->ok);
    b.request_close("main");
    b.choose_menu_item("main", "settings");
    EXPECT_TRUE(Shell::shown(b));
    const std::vector<std::pair<std::string, weft::Json>> expected = {{"tray-open-settings", nullptr}};
    EXPECT_EQ(b.delivered_events("main"), expected);
  });
}

// Quitting ends with 0 from every starting state, including hidden and minimised.
TEST(TrayBehaviour, QuitEndsTheProgramWithZero) {
  for (const Start& start : kStarts) {
    Shell shell;
    EXPECT_EQ(shell.run([&](HeadlessBackend& b) {
      start.make(b);
      b.choose_menu_item("main", "quit");
    }),
              0)
        << start.name;
  }
}

// Both the system close and the page's window.close hide the window instead of destroying it. The
// listener registered earlier still hears a resize, and window main is created only once.
TEST(TrayBehaviour, ClosingHidesToTheTrayAndKeepsThePage) {
  Shell shell;
  EXPECT_EQ(shell.run([](HeadlessBackend& b) {
    ASSERT_TRUE(b.invoke_from_page("main", "event.listen", {{"event", "window:resized"}, {"handler", 4}})->ok);
    b.request_close("main");  // the system's close
    EXPECT_FALSE(b.window("main")->state.visible);
    EXPECT_NE(b.tray("main"), nullptr);
    b.tray_click("main", MouseButton::Left, ButtonState::Up);
    EXPECT_TRUE(Shell::shown(b));
    ASSERT_TRUE(b.invoke_from_page("main", "window.close")->ok);  // the title bar's close
    EXPECT_FALSE(b.window("main")->state.visible);
    // The same page is still there: its listener still hears it.
    b.resize("main", 1000, 700);
    // The listener only hears window:resized, so the resize is the single delivered event.
    EXPECT_EQ(b.delivered_events("main").size(), 1u);
  }),
            kStillRunning);
  EXPECT_EQ(std::count(shell.backend.operations().begin(), shell.backend.operations().end(), "create main"), 1);
}

// With the flag off, either way of closing ends the program with 0.
TEST(TrayBehaviour, WithTheFlagOffAClosedWindowEndsTheProgram) {
  for (const char* how : {"system", "title bar"}) {
    Shell shell;
    EXPECT_EQ(shell.run([&](HeadlessBackend& b) {
      ASSERT_TRUE(b.invoke_from_page("main", "set_close_to_tray", {{"value", false}})->ok);
      if (std::string(how) == "system") b.request_close("main");
      else ASSERT_TRUE(b.invoke_from_page("main", "window.close")->ok);
    }),
              0)
        << how;
  }
}

// show and hide fail in the backend, yet the whole show, unminimize, set_focus sequence is still
// attempted. show_main_window still answers null, and the close is still vetoed: the window
// remains and the program keeps running.
TEST(TrayBehaviour, FailingWindowOperationsAreIgnored) {
  Shell shell;
  shell.backend.fail_operation("show", "show refused");
  shell.backend.fail_operation("hide", "hide refused");
  shell.run([](HeadlessBackend& b) {
    ASSERT_TRUE(b.invoke_from_page("main", "window.minimize")->ok);
    const size_t before = b.operations().size();
    b.choose_menu_item("main", "open");
    EXPECT_EQ(std::vector<std::string>(b.operations().begin() + before, b.operations().end()),
              (std::vector<std::string>{"show main", "unminimize main", "set_focus main"}));
    EXPECT_FALSE(b.window("main")->state.minimized);
    EXPECT_EQ(b.invoke_from_page("main", "show_main_window")->value, nullptr);
    b.request_close("main");  // the veto stands although hiding failed
    EXPECT_NE(b.window("main"), nullptr);
    EXPECT_TRUE(b.running());
  });
}

}  // namespace
}  // namespace merovin_app_lib::test
