#pragma once
// A start that cannot go on is reported once on standard error by the core.
// A program started from the desktop has none to read: it says the same in
// a message box (before the core's line, which then goes nowhere).
#include <string>

namespace weft::win32 {

bool has_error_output();
// Shows reason in an error box titled app_name, unless there is an error output.
void announce_fatal(const std::string& app_name, const std::string& reason);

}  // namespace weft::win32
