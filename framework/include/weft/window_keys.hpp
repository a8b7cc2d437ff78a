#pragma once
// The window description's keys that a backend may be unable to carry out.
// Each backend names those it cannot in a list of its own; this tells which
// of them a description sets away from the framework's default, so that the
// description's author hears of it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "weft/context.hpp"

namespace weft {

// Of names (in the description's spelling, "transparent"), those that config
// sets, in the order given. A name not known here is the caller's mistake:
// std::invalid_argument.
std::vector<std::string> keys_set(const WindowConfig& config, std::span<const std::string_view> names);

}  // namespace weft
