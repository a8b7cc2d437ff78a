#pragma once
// Colours as a window description writes them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace weft {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// "#rrggbb" (hex digits in either case); nothing for any other text.
std::optional<Rgb> parse_hex_color(std::string_view text);

}  // namespace weft
