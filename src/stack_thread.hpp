#pragma once
// Running one job on a thread of its own with a stack of a given size.
#include <cstddef>
#include <functional>

#include "weft/result.hpp"

namespace merovin_app_lib {

// Starts a thread with stack_size bytes of stack, runs body there and waits
// for it. The error is the system's, when the thread cannot be started.
using ThreadRunner = std::function<weft::Result<void>(std::size_t stack_size, std::function<void()> body)>;

weft::Result<void> run_on_own_stack(std::size_t stack_size, std::function<void()> body);

}  // namespace merovin_app_lib
