/*
 * Builds the Windows log-on service. The executable and args become one command line, and
 * Win32LogOnStart wraps a RegistryLogOnStart that works on a Win32Registry owned by the same
 * object.
 */
#include "autostart/command_line.hpp"
#include "autostart/platform_log_on_start.hpp"
#include "autostart/registry_log_on_start.hpp"
#include "autostart/win32_registry.hpp"

namespace weft::autostart {

namespace {

// Owns the store that the registry algorithm works on.
class Win32LogOnStart : public LogOnStart {
 public:
  // registry_ is given store_ before store_ is built; this is safe because RegistryLogOnStart's
  // constructor only stores the reference.
  Win32LogOnStart(std::string entry_name, std::string command_line)
      : registry_(store_, std::move(entry_name), std::move(command_line)) {}
  Result<bool> is_enabled() override { return registry_.is_enabled(); }
  Result<void> enable() override { return registry_.enable(); }
  Result<void> disable() override { return registry_.disable(); }

 private:
  // store_ is declared before registry_, so it is built first and destroyed last; registry_ holds
  // a reference to it.
  Win32Registry store_;
  RegistryLogOnStart registry_;
};

}  // namespace

Result<std::unique_ptr<LogOnStart>> platform_log_on_start(const std::string& entry_name,
                                                         const std::string& executable,
                                                         const std::vector<std::string>& args) {
  // Nothing is checked here; failures show up when the operations run.
  return std::unique_ptr<LogOnStart>(
      std::make_unique<Win32LogOnStart>(entry_name, entry_command_line(executable, args)));
}

}  // namespace weft::autostart
