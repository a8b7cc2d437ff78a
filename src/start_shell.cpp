// The program as built: this platform's backend, the process's arguments, the
// embedded assets and the platform's start at log-on.
#include <cstdlib>
#include <exception>
#include <string>

#include "app_description.hpp"
#include "autostart/autostart_plugin.hpp"
#include "embedded_assets.hpp"
#include "launch.hpp"
#include "shell.hpp"
#include "weft/platform.hpp"

namespace merovin_app_lib {

void start_shell() {
  int code = weft::kFatalExitCode;
  // What throws before or around the run (memory, the system's arguments) is
  // a failed start too: its message and 101, never an abort.
  try {
    auto backend = weft::make_platform_backend();
    const std::vector<std::string> launch_arguments{std::string(kLaunchArgument)};
    ShellStart start{*backend,
                     process_arguments(),
                     merovin::config::embedded_assets(),
                     merovin::config::generate_context,
                     std::make_unique<weft::autostart::AutostartPlugin>(launch_arguments)};
    code = run_shell(std::move(start));
  } catch (const std::exception& e) {
    code = weft::report_fatal(std::string("error while running Merovin: ") + e.what());
  } catch (...) {
    code = weft::report_fatal("error while running Merovin: unknown error");
  }
  std::exit(code);
}

}  // namespace merovin_app_lib
