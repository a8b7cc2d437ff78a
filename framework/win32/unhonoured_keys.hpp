#pragma once
// The window description's keys that this backend cannot carry out. They are
// named here, and only here, so a description that sets one hears of it.
#include <string>
#include <vector>

#include "weft/context.hpp"

namespace weft::win32 {

// The keys of config that differ from the framework's default and that the
// Windows backend does not honour, in the description's spelling.
std::vector<std::string> unhonoured_keys(const WindowConfig& config);

}  // namespace weft::win32
