#include "icon_art.hpp"

#include <algorithm>
#include <cmath>

namespace merovin::icons {

namespace {

// Samples per pixel along each axis: coverage in steps of 1/256.
constexpr int kGrid = 16;

// Fraction of the pixel covered by the ring or the disc, in sample counts.
int coverage(uint32_t size, uint32_t px, uint32_t py) {
  const double s = size;
  const double centre = s / 2;
  // At small sizes the strokes keep at least about two pixels, or the ring
  // would fade into its anti-aliasing.
  const double outer = s * 0.47;
  const double inner = outer - std::max(s * 0.13, 2.0);
  const double mark = std::max(s * 0.19, 2.4);
  int hits = 0;
  for (int j = 0; j < kGrid; ++j) {
    for (int i = 0; i < kGrid; ++i) {
      const double x = px + (i + 0.5) / kGrid - centre;
      const double y = py + (j + 0.5) / kGrid - centre;
      const double d2 = x * x + y * y;
      if ((d2 <= outer * outer && d2 >= inner * inner) || d2 <= mark * mark) ++hits;
    }
  }
  return hits;
}

}  // namespace

weft::Image draw_icon(uint32_t size) {
  weft::Image image{size, size, std::vector<uint8_t>(size * size * 4)};
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      uint8_t* p = &image.rgba[(y * size + x) * 4];
      // Every pixel carries the violet, so scaling never blends in another colour.
      p[0] = kViolet[0];
      p[1] = kViolet[1];
      p[2] = kViolet[2];
      p[3] = static_cast<uint8_t>((coverage(size, x, y) * 255 + kGrid * kGrid / 2) / (kGrid * kGrid));
    }
  }
  return image;
}

}  // namespace merovin::icons
