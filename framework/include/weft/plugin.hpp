#pragma once
// A plugin adds one command set to the framework, named after the plugin
// (the page invokes "<name>.<command>", e.g. "autostart.enable"), subject to
// the allowed-command table like every framework command.
#include <string>
#include <string_view>

#include "weft/json.hpp"
#include "weft/result.hpp"

namespace weft {

struct PackageInfo;

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // Called once while the application is built; an error fails the build.
  virtual Result<void> setup(const PackageInfo& package) = 0;
  // Runs on the framework's worker threads, never on the main thread: it must
  // not touch the application's state. The answer goes back to the page.
  virtual Result<Json> invoke(std::string_view command, const Json& args) = 0;
};

}  // namespace weft
