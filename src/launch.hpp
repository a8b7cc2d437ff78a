#pragma once
// Telling a start at log-on from an ordinary start, by the process's arguments.
#include <span>
#include <string>
#include <vector>

#include "weft/app.hpp"

namespace merovin_app_lib {

// The argument the start-at-log-on entry puts on the command line.
inline constexpr std::string_view kLaunchArgument = "--autostart";

// The process's raw arguments, argument 0 included; managed state of the app.
struct LaunchArguments {
  std::vector<std::string> values;
};

// True at the first argument that is exactly "--autostart". An argument that
// is not valid UTF-8 can never equal it, so it is simply passed over.
bool launched_at_login(std::span<const std::string> arguments);

// The same over the app's LaunchArguments (false when none are managed).
bool launched_at_login(const weft::App& app);

// This process's arguments as the system holds them.
std::vector<std::string> process_arguments();

}  // namespace merovin_app_lib
