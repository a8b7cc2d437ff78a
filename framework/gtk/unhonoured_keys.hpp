#pragma once
// The window description's keys that this backend cannot carry out. They are
// named here, and only here, so a description that sets one hears of it.
#include <string>
#include <vector>

#include "weft/context.hpp"

namespace weft::gtk {

// The keys of config that differ from the framework's default and that the
// GTK backend does not honour, in the description's spelling ("transparent").
std::vector<std::string> unhonoured_keys(const WindowConfig& config);

}  // namespace weft::gtk
