// The program as the real-window tests and the GUI benchmark drive it: the
// shell with the GTK backend, exactly as build/merovin runs it, plus a
// control channel on standard input (JS for the page, "!stats" for the
// invocation timings) and, on standard output, a log of window events and of
// the client asking for its window.
#include "autostart/autostart_plugin.hpp"
#include "app_description.hpp"
#include "embedded_assets.hpp"
#include "launch.hpp"
#include "observed_backend.hpp"
#include "page_control.hpp"
#include "shell.hpp"

int main() {
  weft::testing::ObservedBackend backend;
  weft::testing::start_page_control([&] { return backend.inner().web_view("main"); },
                                    [&](const std::string& command) {
                                      if (command == "stats") backend.print_invoke_stats();
                                    });
  const std::vector<std::string> launch_arguments{std::string(merovin_app_lib::kLaunchArgument)};
  merovin_app_lib::ShellStart start{backend,
                                    merovin_app_lib::process_arguments(),
                                    merovin::config::embedded_assets(),
                                    merovin::config::generate_context,
                                    std::make_unique<weft::autostart::AutostartPlugin>(launch_arguments)};
  return merovin_app_lib::run_shell(std::move(start));
}
