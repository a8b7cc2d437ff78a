#pragma once
// Encoders for the icon files: PNG (8-bit RGBA) and ICO.
#include <cstdint>
#include <vector>

#include "weft/image.hpp"

namespace merovin::icons {

std::vector<uint8_t> encode_png(const weft::Image& image);
// One 32-bit image per entry: a bitmap up to 128 pixels, PNG data at 256
// (the form the system expects at that size).
std::vector<uint8_t> encode_ico(const std::vector<weft::Image>& images);

}  // namespace merovin::icons
