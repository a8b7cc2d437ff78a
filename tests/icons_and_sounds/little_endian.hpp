#pragma once
// Reads the little-endian integers of the icon and sound file formats.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace merovin::testing {

// The `bytes`-byte little-endian number at `at` (throws past the end).
inline uint32_t little_endian(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}

}  // namespace merovin::testing
