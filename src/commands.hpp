#pragma once
// The shell's own commands for the page: show_main_window, set_close_to_tray
// and launched_at_login.
#include "weft/app.hpp"

namespace merovin_app_lib {

// Answers the call and returns true for one of the three names; false (and no
// answer) for any other, which the framework then refuses as not found.
bool dispatch_shell_command(weft::Invocation& call);

}  // namespace merovin_app_lib
