/*
 * Runs the whole program on the headless backend, with the start at log-on replaced by an
 * in-memory flag. A test adjusts Shell's fields, such as arguments, the description builder, the
 * autostart plugin or the thread runner, before calling run. run hands the scenario to the backend
 * and runs the shell, returning its exit code. Because run moves the autostart plugin out, each
 * Shell is run once, and tests build a fresh one per case.
 */
#pragma once
// The whole program on the headless backend, with an in-memory start at log-on.
#include <functional>
#include <string>
#include <vector>

#include "app_description.hpp"
#include "embedded_assets.hpp"
#include "shell.hpp"
#include "weft/headless.hpp"

namespace merovin_app_lib::test {

// The "autostart" command set, kept in memory.
class MemoryAutostart : public weft::Plugin {
 public:
  std::string name() const override { return "autostart"; }
  weft::Result<void> setup(const weft::PackageInfo&) override { return {}; }
  // is_enabled reports the flag, and enable always succeeds. disable succeeds only while the flag
  // is set; otherwise it fails with "cannot disable". Any other command fails with "cannot " and
  // the command's name.
  weft::Result<weft::Json> invoke(std::string_view command, const weft::Json&) override {
    if (command == "is_enabled") return weft::Json(enabled_);
    if (command == "enable") enabled_ = true;
    else if (command == "disable" && enabled_) enabled_ = false;
    else return weft::fail("cannot " + std::string(command));
    return weft::Json(nullptr);
  }

 private:
  bool enabled_ = false;
};

struct Shell {
  using Scenario = std::function<void(weft::HeadlessBackend&)>;

  // The program's exit code; kStillRunning when the scenario leaves it running.
  int run(Scenario scenario = {}) {
    // The scenario must be stored in the backend before run_shell starts the loop that plays it.
    backend.set_scenario(std::move(scenario));
    return run_shell(ShellStart{backend, arguments, merovin::config::embedded_assets(), describe,
                                std::move(autostart), run_thread});
  }

  // This is the state the shell leaves after its show, unminimize and set_focus sequence, so tests
  // use it to confirm the window was fully brought back.
  static bool shown(const weft::HeadlessBackend& b) {
    const weft::WindowState& s = b.window("main")->state;
    return s.visible && !s.minimized && s.focused;
  }

  weft::HeadlessBackend backend;
  // Only the program path is given, so by default the start does not count as a start at log-on.
  std::vector<std::string> arguments = {"/opt/merovin/merovin"};
  DescriptionBuilder describe = merovin::config::build_description;
  std::unique_ptr<weft::Plugin> autostart = std::make_unique<MemoryAutostart>();
  ThreadRunner run_thread = run_on_own_stack;
};

// This is the exit code run returns when the scenario ends without the program having exited.
inline constexpr int kStillRunning = weft::HeadlessBackend::kStillRunning;

}  // namespace merovin_app_lib::test
