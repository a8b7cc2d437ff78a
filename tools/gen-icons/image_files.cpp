/*
 * Encodes RGBA images as PNG files and as a Windows ICO container. encode_png lays out unfiltered
 * scanlines, deflates them with zlib at level 9 and wraps them in IHDR, IDAT and IEND chunks, each
 * framed by a length and a CRC. encode_ico stores each image 256 pixels or wider as an embedded
 * PNG and each smaller one as a bottom-up BGRA bitmap with a mask, then writes a directory of
 * sizes and offsets ahead of the bodies. The put helpers write little-endian values for ICO and
 * big-endian values for PNG.
 */
#include "image_files.hpp"

#include <zlib.h>

#include <stdexcept>
#include <string_view>

namespace merovin::icons {

namespace {

// Little-endian: 0x1234 is written as 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}
void put32_be(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xff);
}

// start is taken after the length, so the CRC covers only the type and data, as PNG requires.
void png_chunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  put32_be(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put32_be(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::vector<uint8_t> encode_png(const weft::Image& image) {
  // Every row with filter "none": the images are tiny.
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < image.height; ++y) {
    raw.push_back(0);
    // Expects rgba to hold width × height × 4 bytes.
    const auto row = image.rgba.begin() + y * image.width * 4;
    raw.insert(raw.end(), row, row + image.width * 4);
  }
  // compressBound gives the worst case; compress2 updates packed_size to the real length, which
  // the resize then trims to. A zlib failure throws.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
    throw std::runtime_error("zlib failed");
  }
  packed.resize(packed_size);

  std::vector<uint8_t> header;
  put32_be(header, image.width);
  put32_be(header, image.height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace

  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  png_chunk(png, "IHDR", header);
  png_chunk(png, "IDAT", packed);
  png_chunk(png, "IEND", {});
  return png;
}

namespace {

// BITMAPINFOHEADER, BGRA rows bottom to top, then the 1-bit mask (set where
// fully transparent) for programs that ignore the alpha.
std::vector<uint8_t> icon_bitmap(const weft::Image& image) {
  const uint32_t w = image.width, h = image.height;
  // Mask rows are padded to 32 bits: a width of 48 gives (48 + 31) / 32 × 4 = 8 bytes.
  const uint32_t mask_stride = (w + 31) / 32 * 4;
  std::vector<uint8_t> out;
  put32(out, 40);
  put32(out, w);
  // ICO bitmaps state twice the height because the colour rows and mask rows count together.
  put32(out, h * 2);  // colour and mask stacked
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);  // uncompressed
  // Image size: a 32 × 32 icon gives 4096 colour bytes plus 4 × 32 = 128 mask bytes, 4224 in all.
  put32(out, w * h * 4 + mask_stride * h);
  for (int i = 0; i < 4; ++i) put32(out, 0);
  // row-- > 0 walks from h − 1 down to 0, writing the bottom row first without unsigned wrap.
  for (uint32_t row = h; row-- > 0;) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = &image.rgba[(row * w + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  for (uint32_t row = h; row-- > 0;) {
    std::vector<uint8_t> mask(mask_stride, 0);
    for (uint32_t x = 0; x < w; ++x) {
      // The highest bit of each byte is the leftmost pixel; only fully transparent pixels get a
      // mask bit.
      if (image.rgba[(row * w + x) * 4 + 3] == 0) mask[x / 8] |= 0x80 >> (x % 8);
    }
    out.insert(out.end(), mask.begin(), mask.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> encode_ico(const std::vector<weft::Image>& images) {
  std::vector<std::vector<uint8_t>> bodies;
  for (const auto& image : images) bodies.push_back(image.width >= 256 ? encode_png(image) : icon_bitmap(image));

  std::vector<uint8_t> out;
  put16(out, 0);
  put16(out, 1);  // icon
  put16(out, static_cast<uint32_t>(images.size()));
  // The first body starts after the 6-byte header and one 16-byte entry per image: six images give
  // 6 + 96 = 102.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(images[i].width >= 256 ? 0 : images[i].width);  // 0 stands for 256
    out.push_back(images[i].height >= 256 ? 0 : images[i].height);
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, static_cast<uint32_t>(bodies[i].size()));
    put32(out, offset);
    offset += static_cast<uint32_t>(bodies[i].size());
  }
  for (const auto& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace merovin::icons
