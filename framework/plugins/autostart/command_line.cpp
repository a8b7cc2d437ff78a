/*
 * Builds the Run entry's command line. For example, C:\Program Files\app.exe with args
 * {"--hidden"} gives "C:\Program Files\app.exe" --hidden. Arguments are appended as they are,
 * without quoting.
 */
#include "autostart/command_line.hpp"

namespace weft::autostart {

std::string entry_command_line(std::string_view executable, const std::vector<std::string>& args) {
  const bool has_blank = executable.find_first_of(" \t") != std::string_view::npos;
  std::string line;
  if (has_blank) line += '"';
  line += executable;
  if (has_blank) line += '"';
  for (const auto& arg : args) line.append(1, ' ').append(arg);
  return line;
}

}  // namespace weft::autostart
