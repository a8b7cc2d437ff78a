#include "program.hpp"

#include <exception>
#include <string>

#include "app_description.hpp"
#include "autostart/autostart_plugin.hpp"
#include "embedded_assets.hpp"
#include "launch.hpp"
#include "shell.hpp"

namespace merovin_app_lib {

int run_program(const BackendSource& backend) {
  // What throws before or around the run (memory, the system's arguments, the
  // backend's creation) is a failed start too: its message and 101, never an abort.
  try {
    const std::vector<std::string> launch_arguments{std::string(kLaunchArgument)};
    ShellStart start{backend(),
                     process_arguments(),
                     merovin::config::embedded_assets(),
                     merovin::config::build_description,
                     std::make_unique<weft::autostart::AutostartPlugin>(launch_arguments)};
    return run_shell(std::move(start));
  } catch (const std::exception& e) {
    return weft::report_fatal(std::string("error while running Merovin: ") + e.what());
  } catch (...) {
    return weft::report_fatal("error while running Merovin: unknown error");
  }
}

}  // namespace merovin_app_lib
