/*
 * Finds the running program through the /proc/self/exe link and returns the link's target; failure
 * to read the link becomes the error.
 */
#include <filesystem>

#include "autostart/executable_path.hpp"

namespace weft::autostart {

Result<std::string> executable_path() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail("cannot determine the program's path: " + ec.message());
  return path.string();
}

}  // namespace weft::autostart
