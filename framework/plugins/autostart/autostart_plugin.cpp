/*
 * Connects page commands to the platform's log-on service. setup finds the program's path, builds
 * the service under the package name and keeps it. invoke then sends the three command names to
 * that service and turns each Result into a Json answer or an error text.
 */
#include "autostart/autostart_plugin.hpp"

#include "autostart/executable_path.hpp"
#include "autostart/platform_log_on_start.hpp"
#include "weft/context.hpp"

namespace weft::autostart {

namespace {
// Maps a finished operation to null on success, or passes its error text on unchanged.
Result<Json> answer(Result<void> done) {
  if (!done) return Error{done.error()};
  return Json(nullptr);
}
}  // namespace

AutostartPlugin::AutostartPlugin(std::vector<std::string> args) : args_(std::move(args)) {}

Result<void> AutostartPlugin::setup(const PackageInfo& package) {
  auto executable = executable_path();
  if (!executable) return Error{executable.error()};
  auto service = platform_log_on_start(package.name, executable.value(), args_);
  if (!service) return Error{service.error()};
  service_ = std::move(service.value());
  return {};
}

Result<Json> AutostartPlugin::invoke(std::string_view command, const Json&) {
  // This is reached when invoke comes before setup, or after setup failed and left service_ empty.
  if (!service_) return fail("the autostart plugin is not set up");
  if (command == "is_enabled") {
    auto enabled = service_->is_enabled();
    if (!enabled) return Error{enabled.error()};
    return Json(enabled.value());
  }
  if (command == "enable") return answer(service_->enable());
  if (command == "disable") return answer(service_->disable());
  // Any other name, including an empty one, gives this error; args are never read.
  return fail("Command autostart." + std::string(command) + " not found");
}

}  // namespace weft::autostart
