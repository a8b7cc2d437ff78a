// The application's life: building, the ready event, fatal failures inside the
// loop, the ways the loop ends, managed state and the window commands.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "task_pool.hpp"

namespace weft::test {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A managed type, used to show that state is looked up by type.
struct Counter {
  int value = 0;
};

TEST(AppState, IsKeyedByTypeAndTheFirstValueStays) {
  Harness h;
  // Two Counters are managed; state<Counter> yields the first, 7, and the later 8 is ignored.
  h.builder.manage<Counter>(Counter{7}).manage<Counter>(Counter{8}).manage<std::string>("text");
  h.builder.setup([](App& app) -> Result<void> {
    EXPECT_EQ(app.state<Counter>()->value, 7);
    EXPECT_EQ(*app.state<std::string>(), "text");
    EXPECT_EQ(app.state<int>(), nullptr);
    // Writing through the returned pointer changes the stored object, so the next lookup reads 9.
    app.state<Counter>()->value = 9;  // the same object every time
    EXPECT_EQ(app.state<Counter>()->value, 9);
    return {};
  });
  ASSERT_TRUE(h.run());
}

TEST(AppLife, CreatesTheWindowsOfTheDescriptionThenRunsTheHook) {
  Harness h;
  // A window with create set to false is described but not built, so only main exists when the
  // hook runs.
  WindowConfig later = window_named("later");
  later.create = false;
  h.context.windows.push_back(later);
  h.builder.setup([&](App& app) -> Result<void> {
    EXPECT_EQ(app.window_labels(), std::vector<std::string>{"main"});
    EXPECT_TRUE(app.get_window("main"));
    EXPECT_FALSE(app.get_window("later"));
    return {};
  });
  auto code = h.run([](HeadlessBackend& b) {
    const auto* main = b.window("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->webview.local_origin, b.local_origin());
    EXPECT_EQ(main->webview.url, b.local_origin() + "/index.html");
    // The bridge file as it stands, around this backend's transport, with this window's key.
    const std::string& script = main->webview.init_script;
    // Read from the source tree when the test runs, so the check follows the bridge script as it
    // is edited.
    const std::string bridge = file_text(WEFT_SOURCE_DIR "/core/page_bridge.js");
    ASSERT_NE(bridge.find("__WEFT__"), std::string::npos);
    EXPECT_NE(script.find(bridge), std::string::npos);
    EXPECT_NE(script.find(b.page_transport_js()), std::string::npos);
    EXPECT_NE(script.find(b.invoke_key_of("main")), std::string::npos);
  });
  ASSERT_TRUE(code);
  // The scenario leaves main open, so the loop reports kStillRunning instead of an exit code.
  EXPECT_EQ(code.value(), HeadlessBackend::kStillRunning);
  EXPECT_EQ(h.backend.operations(), std::vector<std::string>{"create main"});
}

// Two harnesses in one process get different keys for the same label, each 64 characters long.
TEST(AppLife, EveryProcessGetsItsOwnInvokeKey) {
  Harness a, b;
  ASSERT_TRUE(a.run());
  ASSERT_TRUE(b.run());
  const std::string ka = a.backend.invoke_key_of("main"), kb = b.backend.invoke_key_of("main");
  EXPECT_EQ(ka.size(), 64u);
  EXPECT_NE(ka, kb);
}

TEST(AppLife, TheLoopEndsWithTheExitCodeOrWhenTheLastWindowIsGone) {
  {
    Harness h;
    // Calling exit from the setup hook ends the loop with that code, 3.
    h.builder.setup([](App& app) { return app.exit(3); });
    EXPECT_EQ(h.run().value(), 3);
  }
  {
    Harness h;
    // Closing the only window ends the loop with 0 and removes the window from the backend.
    EXPECT_EQ(h.run([](HeadlessBackend& b) { b.request_close("main"); }).value(), 0);
    EXPECT_EQ(h.backend.window("main"), nullptr);
  }
  {
    Harness h;
    h.context.windows.push_back(window_named("second"));
    auto code = h.run([](HeadlessBackend& b) {
      b.request_close("main");
      EXPECT_TRUE(b.running());  // one window is left
      b.request_close("second");
    });
    EXPECT_EQ(code.value(), 0);
  }
}

TEST(AppLife, AVetoedCloseKeepsTheWindow) {
  Harness h;
  std::vector<WindowEventData::Kind> seen;
  // The listener calls prevent_close on every event it gets; only the close request is affected by
  // it.
  h.builder.on_window_event([&](Window& window, WindowEvent& event) {
    EXPECT_EQ(window.label(), "main");
    seen.push_back(event.kind());
    event.prevent_close();
  });
  auto code = h.run([](HeadlessBackend& b) {
    b.request_close("main");
    b.resize("main", 1000, 700);  // prevent_close on another event changes nothing
  });
  EXPECT_EQ(code.value(), HeadlessBackend::kStillRunning);
  EXPECT_NE(h.backend.window("main"), nullptr);
  EXPECT_EQ(seen, (std::vector{WindowEventData::Kind::CloseRequested, WindowEventData::Kind::Resized}));
}

// Each case breaks one step that happens inside the loop; the run still returns a value, 101,
// prints a single line to stderr and never reaches the scenario.
TEST(AppLife, FailuresInsideTheLoopAreFatal) {
  struct Case {
    const char* what;
    std::function<void(Harness&)> arrange;
    const char* message;
  };
  const Case cases[] = {
      {"window", [](Harness& h) { h.backend.fail_window_creation("no room"); }, "Failed to setup app: no room\n"},
      {"label", [](Harness& h) { h.context.windows[0].label = "bad label"; },
       "Failed to setup app: invalid window label \"bad label\"\n"},
      {"hook",
       [](Harness& h) { h.builder.setup([](App&) -> Result<void> { return fail("tray gone"); }); },
       "Failed to setup app: error encountered during setup hook: tray gone\n"},
      {"throwing hook",
       [](Harness& h) { h.builder.setup([](App&) -> Result<void> { throw std::runtime_error("boom"); }); },
       "Failed to setup app: error encountered during setup hook: boom\n"},
      {"hook throwing something else",
       [](Harness& h) { h.builder.setup([](App&) -> Result<void> { throw 7; }); },
       "Failed to setup app: error encountered during setup hook: unknown error\n"},
  };
  for (const Case& c : cases) {
    Harness h;
    c.arrange(h);
    bool scenario_ran = false;
    CaptureStderr();
    auto code = h.run([&](HeadlessBackend&) { scenario_ran = true; });
    EXPECT_EQ(GetCapturedStderr(), c.message) << c.what;
    ASSERT_TRUE(code) << c.what;
    // 101 is the code expected for every setup failure, whether from the backend, a bad label or
    // the hook.
    EXPECT_EQ(code.value(), 101) << c.what;
    EXPECT_FALSE(scenario_ran) << c.what;
  }
}

// The hook builds a tray icon and then fails; the icon must be gone afterwards instead of
// outliving the failed setup.
TEST(AppLife, AFailedHookTakesItsTrayIconsAlong) {
  Harness h;
  h.builder.setup([](App& app) -> Result<void> {
    if (auto built = TrayIconBuilder("main").build(app); !built) return built;
    return fail("later step");
  });
  CaptureStderr();
  EXPECT_EQ(h.run().value(), 101);
  GetCapturedStderr();
  EXPECT_EQ(h.backend.tray("main"), nullptr);
}

// A plugin whose setup fails, or a backend whose init fails, makes run return an error instead of
// exit code 101, and no window operation is recorded.
TEST(AppLife, AnApplicationThatCannotBeBuiltIsAnError) {
  {
    Harness h;
    auto plugin = std::make_unique<ProbePlugin>();
    plugin->setup_error = "no executable path";
    h.builder.plugin(std::move(plugin));
    auto code = h.run();
    ASSERT_FALSE(code);
    EXPECT_EQ(code.error(), "plugin probe failed to set up: no executable path");
    EXPECT_TRUE(h.backend.operations().empty());
  }
  {
    Harness h;
    h.backend.fail_init("a graphical session is needed");
    auto code = h.run();
    ASSERT_FALSE(code);
    EXPECT_EQ(code.error(), "a graphical session is needed");
  }
}

TEST(AppLife, RunEndsTheProcessWithTheLoopsCode) {
  // The threadsafe style runs the death test in a freshly started copy of the test binary instead
  // of a fork of the running process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the framework has worker threads
  // run does not return here: it ends the process with the code given to app.exit, 7.
  EXPECT_EXIT(
      {
        Harness h;
        h.builder.setup([](App& app) { return app.exit(7); });
        (void)std::move(h.builder).run(std::move(h.context), h.backend);
      },
      ::testing::ExitedWithCode(7), "");
}

// Each command comes from main's page, so maximize, minimize and the others act on main, and each
// recorded operation names it.
TEST(WindowCommands, TheTitleBarsCommandsActOnTheCallingWindow) {
  Harness h;
  h.play([](HeadlessBackend& b) {
    EXPECT_EQ(b.invoke_from_page("main", "window.is_maximized")->value, false);
    EXPECT_TRUE(b.invoke_from_page("main", "window.toggle_maximize")->ok);
    EXPECT_EQ(b.invoke_from_page("main", "window.is_maximized")->value, true);
    EXPECT_TRUE(b.invoke_from_page("main", "window.toggle_maximize")->ok);
    EXPECT_EQ(b.invoke_from_page("main", "window.is_maximized")->value, false);
    EXPECT_TRUE(b.invoke_from_page("main", "window.minimize")->ok);
    EXPECT_TRUE(b.window("main")->state.minimized);
    EXPECT_TRUE(b.invoke_from_page("main", "window.start_dragging")->ok);
    EXPECT_EQ(b.invoke_from_page("main", "window.inner_size")->value, (Json{{"width", 800}, {"height", 600}}));
    EXPECT_EQ(b.invoke_from_page("main", "app.name")->value, "Test App");
    EXPECT_EQ(b.invoke_from_page("main", "app.version")->value, "1.2.3");
    // In the table, but not something a page may do.
    EXPECT_EQ(b.invoke_from_page("main", "window.show")->value, "Command window.show is not available to the page");
    EXPECT_TRUE(b.invoke_from_page("main", "window.close")->ok);
  });
  // window.close goes through like any close request, and with the only window gone the loop ends
  // with 0.
  EXPECT_EQ(h.backend.exit_code(), 0);  // the close went through: no listener vetoed it
  const std::vector<std::string> expected = {"create main", "maximize main", "unmaximize main", "minimize main",
                                             "start_dragging main", "close main"};
  EXPECT_EQ(h.backend.operations(), expected);
}

// A Window copied in setup works while main exists; once main closes, show on the same copy
// reports it missing, while the second window keeps the loop running.
TEST(WindowHandle, FailsOnceTheWindowIsGone) {
  Harness h;
  h.context.windows.push_back(window_named("second"));
  std::optional<Window> kept;
  h.builder.setup([&](App& app) -> Result<void> {
    kept = app.get_window("main");
    return {};
  });
  h.play([&](HeadlessBackend& b) {
    ASSERT_TRUE(kept->show());
    b.request_close("main");
    auto shown = kept->show();
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error(), "window main not found");
  });
}

// The platform window may be gone already when it reports its end (GTK's is).
TEST(WindowHandle, FailsInsideTheReportOfItsOwnEnd) {
  // During the Destroyed event the handle already fails reads and actions, with a different
  // message than after the window has gone.
  Harness h;
  h.context.windows.push_back(window_named("second"));
  std::vector<std::string> errors;
  h.builder.on_window_event([&](Window& window, WindowEvent& event) {
    if (event.kind() != WindowEventData::Kind::Destroyed) return;
    auto state = window.state();
    errors.push_back(state ? "a state" : state.error());
    auto shown = window.show();
    errors.push_back(shown ? "shown" : shown.error());
  });
  h.play([&](HeadlessBackend& b) {
    // Clears earlier records so the check below sees only what the close caused: the failed calls
    // in the listener add no operation.
    b.clear_records();
    b.request_close("main");
    EXPECT_EQ(b.operations(), std::vector<std::string>{});
  });
  EXPECT_EQ(errors, (std::vector<std::string>{"no window with the label main", "no window with the label main"}));
}

// Destroying the pool runs all 100 queued tasks before the block ends, as the count read
// afterwards shows.
TEST(TaskPool, RunsEverySubmittedTaskBeforeItEnds) {
  std::atomic<int> ran{0};
  {
    TaskPool pool(2);
    for (int i = 0; i < 100; ++i) pool.submit([&] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 100);
}

}  // namespace
}  // namespace weft::test
