// The framework commands the page of `main` may use, the ones it may not, and
// documents or windows that reach nothing at all.
#include <gtest/gtest.h>

#include "shell_harness.hpp"

namespace merovin_app_lib::test {
namespace {

using weft::HeadlessBackend;
using weft::Json;

// The cases run in order and build on each other: each toggle or enable/disable changes state that
// the next is_* query reads back.
TEST(AllowedCommands, TheWebClientsCommandsSucceed) {
  Shell shell;
  shell.run([](HeadlessBackend& b) {
    struct Case {
      const char* command;
      Json args;
      Json answer;
    };
    const Case cases[] = {
        {"window.is_maximized", Json::object(), false},
        {"window.toggle_maximize", Json::object(), nullptr},
        {"window.is_maximized", Json::object(), true},
        {"window.internal_toggle_maximize", Json::object(), nullptr},
        {"window.is_maximized", Json::object(), false},
        {"window.start_dragging", Json::object(), nullptr},
        {"event.listen", {{"event", "window:resized"}, {"handler", 1}}, nullptr},
        {"event.unlisten", {{"event", "window:resized"}, {"handler", 1}}, nullptr},
        {"autostart.is_enabled", Json::object(), false},
        {"autostart.enable", Json::object(), nullptr},
        {"autostart.is_enabled", Json::object(), true},
        {"autostart.disable", Json::object(), nullptr},
        {"autostart.is_enabled", Json::object(), false},
        {"window.minimize", Json::object(), nullptr},
        {"window.is_minimized", Json::object(), true},
        {"window.close", Json::object(), nullptr},
    };
    for (const Case& c : cases) {
      auto answer = b.invoke_from_page("main", c.command, c.args);
      // An ASSERT, since a missing answer would make the later cases meaningless.
      ASSERT_TRUE(answer) << c.command;
      EXPECT_TRUE(answer->ok) << c.command << ": " << answer->value.dump();
      EXPECT_EQ(answer->value, c.answer) << c.command;
    }
    EXPECT_FALSE(b.window("main")->state.visible);  // the close hid it to the tray
    // A second disable, with autostart already off, still comes back as an answer, but a failed
    // one carrying the plugin's message.
    auto failed = b.invoke_from_page("main", "autostart.disable");
    EXPECT_FALSE(failed->ok);  // a failing plugin command is the page's failed call
    EXPECT_EQ(failed->value, "cannot disable");
  });
}

TEST(AllowedCommands, HarmlessQueriesAnswerFromTheDescriptionAndTheWindow) {
  Shell shell;
  shell.run([](HeadlessBackend& b) {
    // app.version and app.weft_version are both expected to equal MEROVIN_VERSION.
    const std::pair<const char*, Json> cases[] = {
        {"app.name", "Merovin"},
        {"app.version", MEROVIN_VERSION},
        {"app.weft_version", MEROVIN_VERSION},
        {"app.identifier", "org.tarvik.merovin"},
        {"window.title", "Merovin"},
        {"window.inner_size", {{"width", 1180}, {"height", 780}}},
        {"window.is_decorated", false},
        {"window.is_visible", true},
        {"window.scale_factor", 1.0},
        {"window.get_all_windows", {"main"}},
    };
    for (const auto& [command, expected] : cases) {
      auto answer = b.invoke_from_page("main", command);
      ASSERT_TRUE(answer && answer->ok) << command;
      EXPECT_EQ(answer->value, expected) << command;
    }
  });
}

TEST(AllowedCommands, WhatIsNotInTheTableIsRefusedAndChangesNothing) {
  Shell shell;
  shell.run([](HeadlessBackend& b) {
    // Minimised and hidden first, so that refused commands such as window.unminimize and
    // window.show can be checked against that state afterwards.
    ASSERT_TRUE(b.invoke_from_page("main", "window.minimize")->ok);
    b.request_close("main");  // hidden and minimised
    // Any backend operation performed by a refused command would raise this count.
    const size_t before = b.operations().size();
    for (const char* command : {"window.show", "window.hide", "window.set_focus", "window.unminimize",
                                "window.set_size", "window.maximize", "window.unmaximize", "window.center",
                                "window.set_title", "window.set_decorations", "window.set_always_on_top",
                                "window.create", "window.destroy", "window.start_resize_dragging",
                                "webview.print", "webview.set_webview_zoom", "shell.open", "fs.read_file"}) {
      // The same arguments go with every command, so commands needing a value or a size have one,
      // and each refusal comes from the table rather than from bad arguments.
      auto answer = b.invoke_from_page("main", command, {{"value", true}, {"width", 10}, {"height", 10}});
      ASSERT_TRUE(answer);
      EXPECT_FALSE(answer->ok) << command;
      // Commands missing from the table get the "not allowed by ACL" message.
      EXPECT_EQ(answer->value, "Command " + std::string(command) + " not allowed by ACL");
    }
    EXPECT_EQ(b.operations().size(), before);
    EXPECT_FALSE(b.window("main")->state.visible);
    EXPECT_TRUE(b.window("main")->state.minimized);
  });
}

TEST(AllowedCommands, TableEntriesThatWouldChangeTheShellAreNotOffered) {
  Shell shell;
  shell.run([](HeadlessBackend& b) {
    // Copied so the tooltip and menu can be compared after the refused tray calls.
    const weft::TraySpec before = *b.tray("main");
    for (const char* command : {"tray.set_icon", "tray.set_tooltip", "tray.set_menu", "tray.set_visible",
                                "tray.remove_by_id", "tray.new", "menu.new", "menu.popup", "image.new",
                                "path.join", "resources.close", "app.register_listener",
                                "webview.internal_toggle_devtools", "window.available_monitors"}) {
      auto answer = b.invoke_from_page("main", command, {{"rid", 1}, {"id", "main"}, {"tooltip", "x"}});
      ASSERT_TRUE(answer);
      EXPECT_FALSE(answer->ok) << command;
      // Entries that are in the table but would change the shell get a different message from the
      // ACL refusals.
      EXPECT_EQ(answer->value, "Command " + std::string(command) + " is not available to the page");
    }
    ASSERT_NE(b.tray("main"), nullptr);
    EXPECT_EQ(b.tray("main")->tooltip, before.tooltip);
    EXPECT_EQ(b.tray("main")->menu.size(), before.menu.size());
  });
}

TEST(AllowedCommands, OtherOriginsAndWindowsReachNothing) {
  Shell shell;
  shell.run([](HeadlessBackend& b) {
    // The genuine key of main goes with every caller, so each refusal comes from the window or
    // origin alone.
    const std::string key = b.invoke_key_of("main");
    struct Caller {
      std::string window, origin;
    };
    // Near misses of the local origin: another host, a loopback port, "null", empty, the local
    // origin with a suffix, and the right origin from another window.
    const Caller callers[] = {
        {"main", "https://evil.example"},
        {"main", "http://127.0.0.1:8765"},
        {"main", "null"},
        {"main", ""},
        {"main", b.local_origin() + ".evil.example"},
        {"other", b.local_origin()},
    };
    const std::pair<const char*, Json> commands[] = {
        {"set_close_to_tray", {{"value", false}}},
        {"show_main_window", Json::object()},
        {"launched_at_login", Json::object()},
        {"window.minimize", Json::object()},
        {"window.close", Json::object()},
        {"autostart.enable", Json::object()},
        {"event.listen", {{"event", "tray-open-settings"}, {"handler", 9}}},
    };
    for (const Caller& caller : callers) {
      for (const auto& [command, args] : commands) {
        auto answer = b.invoke(weft::PageMessage{caller.window, caller.window, caller.origin, key, command, args});
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->ok) << command << " from " << caller.window << " at " << caller.origin;
      }
    }
    // Nothing the refused calls would have done took effect: the window is not minimised and
    // autostart is still off.
    EXPECT_FALSE(b.window("main")->state.minimized);
    EXPECT_EQ(b.invoke_from_page("main", "autostart.is_enabled")->value, false);
    b.choose_menu_item("main", "settings");
    // The settings menu item delivers no event to the page, because the refused event.listen
    // registered nothing.
    EXPECT_TRUE(b.delivered_events("main").empty());
    // The close still hides the window to the tray, because set_close_to_tray false was refused,
    // so the program keeps running.
    b.request_close("main");  // the flag is still true
    EXPECT_TRUE(b.running());
    EXPECT_TRUE(b.every_call_answered_once());
  });
}

}  // namespace
}  // namespace merovin_app_lib::test
