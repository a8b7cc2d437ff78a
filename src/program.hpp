#pragma once
// The program as built: the shell around this process's arguments, the
// embedded assets and their description, and the platform's start at log-on,
// on the backend it is given. build/merovin runs it on this platform's backend
// (start_shell); the real-window test driver on an observed GTK backend.
#include <functional>

#include "weft/backend.hpp"

namespace merovin_app_lib {

// Gives the backend to run on (called once, inside the guard of a failed
// start); it outlives the run.
using BackendSource = std::function<weft::Backend&()>;

// Returns the exit code: the loop's, or 101 after a fatal failure (its message
// already written to standard error).
int run_program(const BackendSource& backend);

// run_program on this platform's backend; ends the process with its code.
// Defined beside main(), so that the shell library holds no backend.
[[noreturn]] void start_shell();

}  // namespace merovin_app_lib
