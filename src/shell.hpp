#pragma once
// Start-up: the application assembled in order, its description built on a
// thread with an 8 MiB stack, and the run; every fatal failure with its
// message on standard error and exit code 101.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stack_thread.hpp"
#include "weft/app.hpp"
#include "weft/assets.hpp"

namespace merovin_app_lib {

inline constexpr std::size_t kDescriptionStackSize = 8 * 1024 * 1024;

using DescriptionBuilder = std::function<weft::Result<weft::Context>(weft::EmbeddedAssetTable)>;

struct ShellStart {
  weft::Backend& backend;                // outlives the run
  std::vector<std::string> arguments;    // raw, argument 0 included
  weft::EmbeddedAssetTable assets;
  DescriptionBuilder describe;
  std::unique_ptr<weft::Plugin> autostart;  // the start-at-log-on service
  ThreadRunner run_thread = run_on_own_stack;
};

// The shell, from its parts; returns the exit code: the loop's, or 101 after a
// fatal failure (its message already written to standard error).
int run_shell(ShellStart start);

}  // namespace merovin_app_lib
