/*
 * Parses a "#rrggbb" color of exactly seven characters, reading each pair as one base-16 byte; any
 * other length, prefix or non-hex pair yields no value.
 */
#include "weft/color.hpp"

#include <charconv>

namespace weft {

std::optional<Rgb> parse_hex_color(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint8_t channels[3];
  for (int i = 0; i < 3; ++i) {
    const char* first = text.data() + 1 + 2 * i;
    const auto [end, error] = std::from_chars(first, first + 2, channels[i], 16);
    if (error != std::errc() || end != first + 2) return std::nullopt;
  }
  return Rgb{channels[0], channels[1], channels[2]};
}

}  // namespace weft
