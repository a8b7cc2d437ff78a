#pragma once
// Reads 8-bit RGBA PNG files (any row filters, no interlacing) for the icon checks.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "weft/image.hpp"

namespace merovin::testing {

// nullopt (with the reason in *why) when the data is no such PNG or is damaged.
std::optional<weft::Image> decode_png(std::span<const uint8_t> data, std::string* why);

}  // namespace merovin::testing
