/*
 * Collects the process's raw arguments on each platform and looks for the log-on argument, either
 * in a given list or in the app's managed LaunchArguments.
 */
#include "launch.hpp"

#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "win32/utf.hpp"
#endif

namespace merovin_app_lib {

bool launched_at_login(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    if (argument == kLaunchArgument) return true;
  }
  return false;
}

bool launched_at_login(const weft::App& app) {
  const auto* arguments = app.state<LaunchArguments>();
  return arguments && launched_at_login(arguments->values);
}

#ifdef _WIN32
std::vector<std::string> process_arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  // CommandLineToArgvW splits the command line by the Windows rules, and its array has to be freed
  // with LocalFree.
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  // Text that is not valid UTF-16 turns into U+FFFD, which never matches.
  for (int i = 0; i < count; ++i) arguments.push_back(weft::win32::to_utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}
#else
std::vector<std::string> process_arguments() {
  // The arguments exactly as the kernel holds them: NUL-terminated, in order.
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t start = 0;
  // Splits at each NUL, so "a\0b\0" gives a and b with no empty last argument, and "a\0b" still
  // keeps the final b; an empty file gives no arguments.
  while (start < all.size()) {
    const size_t end = all.find('\0', start);
    arguments.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}
#endif

}  // namespace merovin_app_lib
