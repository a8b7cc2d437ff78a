#pragma once
// The framework plugin "autostart": is_enabled, enable and disable of starting
// the program at log-on, with the arguments it was configured with.
#include <memory>
#include <string>
#include <vector>

#include "autostart/log_on_start.hpp"
#include "weft/plugin.hpp"

namespace weft::autostart {

class AutostartPlugin : public Plugin {
 public:
  // args: what the system passes the program when it starts it at log-on.
  explicit AutostartPlugin(std::vector<std::string> args);

  std::string name() const override { return "autostart"; }
  // Files the entry under the package's name. Reads the program's path once;
  // failing to find it fails the build.
  Result<void> setup(const PackageInfo& package) override;
  // "is_enabled" answers a boolean, "enable" and "disable" null.
  Result<Json> invoke(std::string_view command, const Json& args) override;

 private:
  std::vector<std::string> args_;
  std::unique_ptr<LogOnStart> service_;  // set by setup, read-only afterwards
};

}  // namespace weft::autostart
