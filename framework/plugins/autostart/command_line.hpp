#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace weft::autostart {

// The command line that the Run entry starts: the executable's path, then the
// arguments, joined by single blanks. A path with a blank is quoted, or the
// system would start the part before the blank; other paths stay unchanged.
std::string entry_command_line(std::string_view executable, const std::vector<std::string>& args);

}  // namespace weft::autostart
