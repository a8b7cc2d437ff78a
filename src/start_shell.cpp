// The program as built: this platform's backend, the process's arguments, the
// embedded assets and the platform's start at log-on.
#include <cstdlib>

#include "app_description.hpp"
#include "autostart/autostart_plugin.hpp"
#include "embedded_assets.hpp"
#include "launch.hpp"
#include "shell.hpp"
#include "weft/platform.hpp"

namespace merovin_app_lib {

void start_shell() {
  auto backend = weft::make_platform_backend();
  const std::vector<std::string> launch_arguments{std::string(kLaunchArgument)};
  ShellStart start{*backend,
                   process_arguments(),
                   merovin::config::embedded_assets(),
                   merovin::config::generate_context,
                   std::make_unique<weft::autostart::AutostartPlugin>(launch_arguments)};
  const int code = run_shell(std::move(start));
  backend.reset();
  std::exit(code);
}

}  // namespace merovin_app_lib
