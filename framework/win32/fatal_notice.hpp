#pragma once
// A start that cannot go on is reported once on standard error by the core.
// A program started from the desktop has none to read: it says the same in
// a message box (before the core's line, which then goes nowhere).
#include <string>

namespace weft::win32 {

bool has_error_output();
// Shows reason in an error box titled app_name, unless there is an error output.
void announce_fatal(const std::string& app_name, const std::string& reason);
// An error box titled app_name with text as it is.
void show_error_box(const std::string& app_name, const std::string& text);
// text and a line end on the error output: UTF-16 to a console, which would
// read UTF-8 in its own code page, UTF-8 to a file or pipe.
void write_error_line(const std::string& text);

}  // namespace weft::win32
