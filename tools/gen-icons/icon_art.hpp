#pragma once
// The application icon: a violet ring around a smaller violet disc on a
// transparent ground, drawn at any square size with anti-aliased edges.
#include <cstdint>

#include "weft/image.hpp"

namespace merovin::icons {

inline constexpr uint8_t kViolet[3] = {154, 31, 251};
inline constexpr uint32_t kSizes[] = {16, 32, 48, 64, 128, 256};

weft::Image draw_icon(uint32_t size);

}  // namespace merovin::icons
