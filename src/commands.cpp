/*
 * Routes the shell's three commands by name to the window, the close-to-tray flag and the log-on
 * check, answering each call.
 */
#include "commands.hpp"

#include "close_to_tray.hpp"
#include "launch.hpp"
#include "tray.hpp"

namespace merovin_app_lib {

bool dispatch_shell_command(weft::Invocation& call) {
  const std::string& name = call.command();
  if (name == "show_main_window") {
    show_main_window(call.app());
    call.resolve(nullptr);
  } else if (name == "set_close_to_tray") {
    // A missing state or a bad value rejects the call but still returns true, because the name was
    // matched.
    auto flag = call.state<CloseToTray>();
    if (!flag) {
      call.reject(flag.error());
      return true;
    }
    auto value = call.bool_arg("value");
    if (!value) {
      call.reject(value.error());
      return true;
    }
    flag.value()->set(value.value());
    call.resolve(nullptr);
  } else if (name == "launched_at_login") {
    call.resolve(launched_at_login(call.app()));
  } else {
    return false;
  }
  return true;
}

}  // namespace merovin_app_lib
