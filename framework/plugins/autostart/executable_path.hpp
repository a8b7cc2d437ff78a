#pragma once
#include <string>

#include "weft/result.hpp"

namespace weft::autostart {

// The full path of the running program, as the system reports it (UTF-8).
Result<std::string> executable_path();

}  // namespace weft::autostart
