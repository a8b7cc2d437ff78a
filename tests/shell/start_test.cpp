// Start-up: what exists once the loop runs, the description thread, and every
// fatal failure with its message and exit code 101.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <fstream>

#include "default_icon.hpp"
#include "shell_harness.hpp"

namespace merovin_app_lib::test {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Once the loop runs, window main is visible with its title, its page under the local origin and
// the default icon. The tray shows the same icon and a three-item menu, and a left click does not
// open that menu.
TEST(Start, OpensTheWindowAndShowsTheTrayIcon) {
  Shell shell;
  EXPECT_EQ(shell.run([](weft::HeadlessBackend& b) {
    const auto* window = b.window("main");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->state.visible);
    EXPECT_EQ(window->options.title, "Merovin");
    EXPECT_EQ(window->webview.url, b.local_origin() + "/index.html");
    ASSERT_TRUE(window->icon);
    EXPECT_EQ(window->icon->rgba, merovin::config::default_icon().rgba);

    const weft::TraySpec* tray = b.tray("main");
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->tooltip, "Merovin");
    EXPECT_FALSE(tray->menu_on_left_click);
    ASSERT_TRUE(tray->icon);
    EXPECT_EQ(tray->icon->width, 16u);
    EXPECT_EQ(tray->icon->rgba, merovin::config::default_icon().rgba);
    ASSERT_EQ(tray->menu.size(), 3u);
    const char* ids[] = {"open", "settings", "quit"};
    const char* texts[] = {"Открыть Merovin", "Настройки", "Выход"};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(tray->menu[i].id, ids[i]);
      EXPECT_EQ(tray->menu[i].text, texts[i]);
      EXPECT_TRUE(tray->menu[i].enabled);
      EXPECT_TRUE(tray->menu[i].accelerator.empty());
    }
  }),
            kStillRunning);
  // Creating the window is the only operation the backend records; start-up shows nothing
  // explicitly.
  EXPECT_EQ(shell.backend.operations(), std::vector<std::string>{"create main"});
}

// With "--autostart", the window is created and then hidden after the tray exists. That order is
// what the recorded operations pin.
TEST(Start, AtLogOnTheWindowIsHiddenOnceTheTrayIsThere) {
  Shell shell;
  shell.arguments.push_back("--autostart");
  EXPECT_EQ(shell.run([](weft::HeadlessBackend& b) {
    EXPECT_NE(b.tray("main"), nullptr);
    EXPECT_FALSE(b.window("main")->state.visible);
  }),
            kStillRunning);
  EXPECT_EQ(shell.backend.operations(), (std::vector<std::string>{"create main", "hide main"}));
}

// First, it wraps the runner to record the stack size the shell asks for: 8388608 = 8 × 1024 ×
// 1024 bytes, i.e. 8 MiB. Then it calls run_on_own_stack directly to check the stack the thread
// really gets, its name, and that it is not the calling thread.
TEST(Start, TheDescriptionIsBuiltOnAThreadWithAn8MiBStack) {
  Shell shell;
  std::vector<size_t> asked;
  shell.run_thread = [&](size_t stack, std::function<void()> body) {
    asked.push_back(stack);
    return run_on_own_stack(stack, std::move(body));
  };
  EXPECT_EQ(shell.run(), kStillRunning);
  EXPECT_EQ(asked, std::vector<size_t>{8388608});

  size_t stack = 0;
  char name[16] = {};
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  ASSERT_TRUE(run_on_own_stack(kDescriptionStackSize, [&] {
    pthread_attr_t attributes;
    // pthread_getattr_np reads the attributes of the running thread, so the size reported is the
    // stack it actually got. The test only requires at least 8 MiB.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    // The 16-byte buffer fits the longest thread name Linux allows: 15 characters plus NUL.
    pthread_getname_np(pthread_self(), name, sizeof name);
    other_thread = !pthread_equal(caller, pthread_self());
  }));
  EXPECT_GE(stack, 8388608u);
  EXPECT_STREQ(name, "weft-context");
  EXPECT_TRUE(other_thread);
}

// Fails set-up on purpose.
class BrokenAutostart : public MemoryAutostart {
 public:
  weft::Result<void> setup(const weft::PackageInfo&) override { return weft::fail("cannot find the program's path"); }
};

// Throws from set-up, as a library under it might.
class ThrowingAutostart : public MemoryAutostart {
 public:
  weft::Result<void> setup(const weft::PackageInfo&) override { throw std::runtime_error("registry gone"); }
};

// Describes one fatal failure: arrange breaks one stage of start-up, and the anchored pattern must
// match everything written to standard error.
struct Fatal {
  const char* what;
  std::function<void(Shell&)> arrange;
  const char* stderr_pattern;  // the whole of standard error
  bool in_loop = false;        // the loop started (and created the window) before it failed
};

// Failures at each start-up stage. The message prefix shows where a failure arose: description
// errors are followed by a fixed second line, failures before the loop begin with "error while
// running Merovin:", and failures in window or tray set-up begin with "Failed to setup app:". A
// thrown value that is not a std::exception is reported as "unknown error".
const Fatal kFatal[] = {
    {"no thread",
     [](Shell& s) { s.run_thread = [](size_t, std::function<void()>) { return weft::fail("Resource temporarily unavailable"); }; },
     "^unable to create thread with 8MiB stack: Resource temporarily unavailable\n$"},
    {"description fails",
     [](Shell& s) { s.describe = [](weft::EmbeddedAssetTable) -> weft::Result<weft::Context> { return weft::fail("bad version"); }; },
     "^bad version\nthe generated weft `Context` panicked during creation\n$"},
    {"description throws",
     [](Shell& s) {
       s.describe = [](weft::EmbeddedAssetTable) -> weft::Result<weft::Context> { throw std::runtime_error("out of memory"); };
     },
     "^out of memory\nthe generated weft `Context` panicked during creation\n$"},
    {"description throws something else",
     [](Shell& s) { s.describe = [](weft::EmbeddedAssetTable) -> weft::Result<weft::Context> { throw 42; }; },
     "^unknown error\nthe generated weft `Context` panicked during creation\n$"},
    {"plugin throws", [](Shell& s) { s.autostart = std::make_unique<ThrowingAutostart>(); },
     "^error while running Merovin: registry gone\n$"},
    {"no display", [](Shell& s) { s.backend.fail_init("a graphical session is needed"); },
     "^error while running Merovin: a graphical session is needed\n$"},
    {"plugin", [](Shell& s) { s.autostart = std::make_unique<BrokenAutostart>(); },
     "^error while running Merovin: plugin autostart failed to set up: cannot find the program's path\n$"},
    {"window", [](Shell& s) { s.backend.fail_window_creation("no window today"); },
     "^Failed to setup app: no window today\n$", true},
    {"tray", [](Shell& s) { s.backend.fail_tray_creation("no notification area"); },
     "^Failed to setup app: error encountered during setup hook: no notification area\n$", true},
};

// Each failure runs in a child process, which must exit with code 101 and write exactly the
// expected message.
TEST(StartDeathTest, EveryFatalFailureEndsTheProcessWith101) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the framework has worker threads
  for (const Fatal& fatal : kFatal) {
    EXPECT_EXIT(
        {
          Shell shell;
          fatal.arrange(shell);
          std::exit(shell.run());
        },
        ::testing::ExitedWithCode(101), fatal.stderr_pattern)
        << fatal.what;
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// Builds the description on the calling thread, then caps the address space
// so that no further thread stack fits.
weft::Result<void> describe_then_leave_no_room(size_t, std::function<void()> body) {
  // The description is built on the calling thread, so this step needs no new thread.
  body();
  // The limit is set relative to the address space already in use: VmSize, read in KiB.
  std::ifstream status("/proc/self/status");
  long kib = 0;
  for (std::string line; std::getline(status, line);) {
    // "VmSize:" is 7 characters long. stol skips the spaces after it and stops at " kB", so
    // "VmSize:  300000 kB" gives 300000.
    if (line.rfind("VmSize:", 0) == 0) kib = std::stol(line.substr(7));
  }
  rlimit limit{};
  // It leaves 2048 KiB, i.e. 2 MiB, of room. For 300000 KiB in use, both the soft and the hard
  // limit become 302048 × 1024 bytes, too little for a new 8 MiB thread stack.
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(kib + 2048) * 1024;
  setrlimit(RLIMIT_AS, &limit);
  return {};
}
#endif

// The run starts the framework's worker threads: when the system gives no
// thread, that is a failed start with its message, not an abort.
TEST(StartDeathTest, WorkerThreadsThatCannotStartEndWith101) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own memory does not fit under an address-space cap";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Shell shell;
        shell.run_thread = describe_then_leave_no_room;
        std::exit(shell.run());
      },
      ::testing::ExitedWithCode(101), "^error while running Merovin: .+\n$");
#endif
}

// Runs the same failures in this process, with standard error captured and discarded. Each must
// return 101 without playing the scenario and leave no tray. Backend operations may appear only
// when the loop had already created the window.
TEST(Start, AFatalFailureLeavesNoWindowOrTrayBehindAndNoScenarioRuns) {
  for (const Fatal& fatal : kFatal) {
    Shell shell;
    fatal.arrange(shell);
    bool ran = false;
    CaptureStderr();
    const int code = shell.run([&](weft::HeadlessBackend&) { ran = true; });
    // Ends the capture. The text itself is checked by the death test above.
    GetCapturedStderr();
    EXPECT_EQ(code, 101) << fatal.what;
    EXPECT_FALSE(ran) << fatal.what;
    EXPECT_EQ(shell.backend.tray("main"), nullptr) << fatal.what;
    EXPECT_TRUE(fatal.in_loop || shell.backend.operations().empty()) << fatal.what;
  }
}

}  // namespace
}  // namespace merovin_app_lib::test
