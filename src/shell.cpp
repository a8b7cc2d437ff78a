#include "shell.hpp"

#include <cstdio>
#include <exception>
#include <optional>

#include "close_to_tray.hpp"
#include "commands.hpp"
#include "launch.hpp"
#include "tray.hpp"

namespace merovin_app_lib {
namespace {

// Whatever the builder throws stays on its thread: an exception that left
// it would end the process with an abort instead of the fatal message.
weft::Result<weft::Context> describe(const DescriptionBuilder& builder, weft::EmbeddedAssetTable assets) {
  try {
    return builder(assets);
  } catch (const std::exception& e) {
    return weft::fail(e.what());
  } catch (...) {
    return weft::fail("unknown error");
  }
}

}  // namespace

int run_shell(ShellStart start) {
  weft::Builder builder;
  builder.plugin(std::move(start.autostart))
      .manage<CloseToTray>(true)
      .manage<LaunchArguments>(LaunchArguments{std::move(start.arguments)})
      .invoke_handler(dispatch_shell_command)
      .setup(setup_tray)
      .on_window_event(on_close_requested);

  std::optional<weft::Result<weft::Context>> described;
  auto started = start.run_thread(kDescriptionStackSize, [&] { described = describe(start.describe, start.assets); });
  if (!started) return weft::report_fatal("unable to create thread with 8MiB stack: " + started.error());
  if (!described || !described->ok()) {
    // The builder's own report, then the fixed line that marks this failure;
    // nothing panics here: the description could not be built.
    if (described) std::fputs((described->error() + "\n").c_str(), stderr);
    return weft::report_fatal("the generated weft `Context` panicked during creation");
  }

  auto code = std::move(builder).run_returning(std::move(described->value()), start.backend);
  if (!code) return weft::report_fatal("error while running Merovin: " + code.error());
  return code.value();
}

}  // namespace merovin_app_lib
