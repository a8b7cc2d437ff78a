#pragma once
// A window description as every backend takes it: the one set of options a
// platform window is made from, and what the description's author is told.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "weft/backend.hpp"
#include "weft/context.hpp"

namespace weft {

// Pixels rounded, the background colour parsed (unset when it is not
// #rrggbb), the position only when both of its coordinates are given.
WindowOptions window_options(const WindowConfig& config);

// For a backend that does not carry out the keys unhonoured: one line naming
// each of them that config sets, and one for a background colour it cannot read.
std::vector<std::string> window_warnings(const WindowConfig& config, std::span<const std::string_view> unhonoured);

}  // namespace weft
