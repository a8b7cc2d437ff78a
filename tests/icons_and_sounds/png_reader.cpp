/*
 * Decodes in two passes. A walk over the chunks checks each CRC, takes the size from IHDR and
 * joins the IDAT bodies until IEND. zlib then inflates the joined stream in one call; the result
 * must be exactly height rows, each one filter byte plus width * 4 bytes. Each row is then
 * unfiltered, using the row decoded just above it as its upper neighbour. Every failure returns
 * through failed, which fills *why only when a pointer is given.
 */
#include "png_reader.hpp"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace merovin::testing {

namespace {

// Reads a big-endian 32-bit number, the byte order of all PNG fields.
uint32_t be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// Picks whichever of left, up and upper-left lies closest to left + up - upper-left, preferring
// left, then up, on ties: a = 10, b = 20, c = 15 gives p = 15 with distances 5, 5 and 0, so 15.
uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

std::optional<weft::Image> failed(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return std::nullopt;
}

}  // namespace

std::optional<weft::Image> decode_png(std::span<const uint8_t> data, std::string* why) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (data.size() < 8 || std::memcmp(data.data(), signature, 8) != 0) return failed(why, "no PNG signature");

  weft::Image image;
  std::vector<uint8_t> packed;
  bool ended = false;
  for (size_t at = 8; !ended;) {
    // The 12 bytes are the length, type and CRC fields; they are checked before the length is
    // read, and the body is checked after.
    if (at + 12 > data.size()) return failed(why, "truncated chunk");
    const uint32_t length = be32(&data[at]);
    if (at + 12 + length > data.size()) return failed(why, "truncated chunk");
    const uint8_t* type = &data[at + 4];
    const uint8_t* body = type + 4;
    // The CRC covers the type and the body, not the length.
    if (crc32(0, type, length + 4) != be32(body + length)) return failed(why, "bad chunk CRC");
    const std::string name(type, type + 4);
    if (name == "IHDR") {
      if (length != 13) return failed(why, "bad IHDR");
      image.width = be32(body);
      image.height = be32(body + 4);
      // Requires bit depth 8, colour type 6 and no interlacing; the compression and filter method
      // bytes are not checked.
      if (body[8] != 8 || body[9] != 6 || body[12] != 0) return failed(why, "not 8-bit RGBA without interlacing");
    } else if (name == "IDAT") {
      // Any chunk other than these three is skipped unread.
      packed.insert(packed.end(), body, body + length);
    } else if (name == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  // A file without IHDR leaves the width at zero and fails here.
  if (image.width == 0 || image.height == 0) return failed(why, "no IHDR");

  const size_t stride = size_t{image.width} * 4;
  // Each row carries one filter byte: 16 px gives a stride of 64 and rows of 65 bytes.
  std::vector<uint8_t> raw(image.height * (stride + 1));
  uLongf raw_size = raw.size();
  // Data that inflates to more than the buffer makes uncompress fail; data that inflates to less
  // fails the size check.
  if (uncompress(raw.data(), &raw_size, packed.data(), packed.size()) != Z_OK || raw_size != raw.size()) {
    return failed(why, "image data does not inflate to the image's size");
  }

  image.rgba.resize(image.height * stride);
  for (size_t y = 0; y < image.height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* in = &raw[y * (stride + 1) + 1];
    uint8_t* out = &image.rgba[y * stride];
    // Rows are decoded in order, so the finished output row above serves as "up"; the first row
    // has none, which makes b and c zero.
    const uint8_t* up = y ? out - stride : nullptr;
    for (size_t x = 0; x < stride; ++x) {
      // a is the same channel of the pixel to the left, 4 bytes back.
      const int a = x >= 4 ? out[x - 4] : 0, b = up ? up[x] : 0, c = up && x >= 4 ? up[x - 4] : 0;
      int predicted;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        // The average filter rounds down.
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = paeth(a, b, c); break;
        default: return failed(why, "unknown row filter");
      }
      // The cast wraps the sum modulo 256.
      out[x] = static_cast<uint8_t>(in[x] + predicted);
    }
  }
  return image;
}

}  // namespace merovin::testing
