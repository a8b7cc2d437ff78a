// The icon set in icons/ and the default window icon compiled into the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "default_icon.hpp"
#include "icon_art.hpp"
#include "little_endian.hpp"
#include "png_reader.hpp"

namespace {

using merovin::testing::little_endian;

using merovin::icons::kSizes;
using Bytes = std::vector<uint8_t>;

const std::filesystem::path kIcons = std::filesystem::path(MEROVIN_SOURCE_DIR) / "icons";

// A missing file reads as empty, which decode_png rejects for lacking a signature, so a missing
// icon shows as a failed check rather than a crash.
Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Decodes icons/NxN.png, e.g. 16 reads 16x16.png; on failure it records a non-fatal failure and
// returns an empty image, so the caller's comparisons fail as well.
weft::Image icon_png(uint32_t size) {
  const auto path = kIcons / (std::to_string(size) + "x" + std::to_string(size) + ".png");
  std::string why;
  auto image = merovin::testing::decode_png(read_file(path), &why);
  if (!image) ADD_FAILURE() << path << ": " << why;
  return image.value_or(weft::Image{});
}

// One image of an .ico: PNG data, or a 32-bit bitmap (BGRA rows bottom to top,
// then the 1-bit mask, which must agree with the alpha).
weft::Image ico_image(const Bytes& ico, size_t offset, size_t length) {
  const std::span<const uint8_t> body(ico.data() + offset, length);
  // Only bytes 1 to 3 are compared with "PNG"; anything else is treated as a bitmap.
  if (body.size() > 4 && body[1] == 'P' && body[2] == 'N' && body[3] == 'G') {
    std::string why;
    auto image = merovin::testing::decode_png(body, &why);
    if (!image) ADD_FAILURE() << why;
    return image.value_or(weft::Image{});
  }
  const Bytes dib(body.begin(), body.end());
  // A bitmap header's height counts colour rows and mask rows together, so it is halved: a
  // 32-pixel image stores 64.
  const uint32_t w = little_endian(dib, 4, 4), h = little_endian(dib, 8, 4) / 2;
  // A 40-byte header, and 32 bits per pixel at offset 14.
  EXPECT_EQ(little_endian(dib, 0, 4), 40u);
  EXPECT_EQ(little_endian(dib, 14, 2), 32u);
  // Mask rows are padded to whole 32-bit words: for w = 16, (16 + 31) / 32 * 4 = 4 bytes per row,
  // and the colour data ends at 40 + 16 * 16 * 4 = 1064.
  const size_t mask_at = 40 + size_t{w} * h * 4, mask_stride = (w + 31) / 32 * 4;
  EXPECT_EQ(dib.size(), mask_at + mask_stride * h);
  weft::Image image{w, h, Bytes(size_t{w} * h * 4)};
  for (uint32_t row = 0; row < h; ++row) {
    // Rows are stored bottom to top, so stored row 0 becomes y = h - 1.
    const uint32_t y = h - 1 - row;
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = &dib.at(40 + (size_t{row} * w + x) * 4);
      uint8_t* q = &image.rgba[(size_t{y} * w + x) * 4];
      // Reorders BGRA into RGBA.
      q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
      // Pixel x's mask bit is read most significant bit first from byte x / 8; a set bit must
      // coincide with zero alpha.
      const bool masked = dib.at(mask_at + row * mask_stride + x / 8) & (0x80 >> (x % 8));
      EXPECT_EQ(masked, p[3] == 0) << w << "px at " << x << "," << y;
    }
  }
  return image;
}

TEST(Icons, DefaultWindowIconIsTheSixteenPixelIcon) {
  const weft::Image icon = merovin::config::default_icon();
  EXPECT_EQ(icon.width, 16u);
  EXPECT_EQ(icon.height, 16u);
  // 16 * 16 pixels * 4 bytes = 1024.
  ASSERT_EQ(icon.rgba.size(), 1024u);
  EXPECT_EQ(icon.rgba, icon_png(16).rgba);
}

// The committed files are what the generator draws now.
TEST(Icons, PngFilesMatchTheDrawing) {
  for (uint32_t size : kSizes) {
    const weft::Image png = icon_png(size);
    EXPECT_EQ(png.width, size);
    EXPECT_EQ(png.height, size);
    EXPECT_TRUE(png.rgba == merovin::icons::draw_icon(size).rgba) << size << "px";
  }
}

TEST(Icons, IcoHoldsTheSixImages) {
  const Bytes ico = read_file(kIcons / "icon.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(little_endian(ico, 0, 2), 0u);
  EXPECT_EQ(little_endian(ico, 2, 2), 1u);  // an icon, not a cursor
  ASSERT_EQ(little_endian(ico, 4, 2), std::size(kSizes));
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    const size_t entry = 6 + 16 * i;
    const uint32_t size = kSizes[i];
    // Each 16-byte directory entry holds width and height at bytes 0 and 1, bit count at 6, data
    // length at 8 and data offset at 12; size 256 is stored as 0 through the % 256.
    EXPECT_EQ(little_endian(ico, entry, 1), size % 256) << size;  // 0 stands for 256
    EXPECT_EQ(little_endian(ico, entry + 1, 1), size % 256) << size;
    EXPECT_EQ(little_endian(ico, entry + 6, 2), 32u) << size;
    const weft::Image image = ico_image(ico, little_endian(ico, entry + 12, 4), little_endian(ico, entry + 8, 4));
    EXPECT_EQ(image.width, size);
    EXPECT_TRUE(image.rgba == icon_png(size).rgba) << size << "px";
  }
}

// A violet ring with soft edges around an opaque mark, on a clear ground.
TEST(Icons, VioletRingOnTransparentGround) {
  for (uint32_t size : kSizes) {
    const weft::Image image = merovin::icons::draw_icon(size);
    auto alpha = [&](uint32_t x, uint32_t y) { return image.rgba[(size_t{y} * size + x) * 4 + 3]; };
    int partial = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
      // Every pixel, clear ones included, has the same colour; only alpha varies.
      ASSERT_EQ(image.rgba[i], 154) << size;
      ASSERT_EQ(image.rgba[i + 1], 31) << size;
      ASSERT_EQ(image.rgba[i + 2], 251) << size;
      partial += image.rgba[i + 3] > 0 && image.rgba[i + 3] < 255;
    }
    EXPECT_GT(partial, 0) << size << "px has no anti-aliased edge";
    EXPECT_EQ(alpha(0, 0), 0) << size;
    EXPECT_EQ(alpha(size - 1, size - 1), 0) << size;
    EXPECT_EQ(alpha(size / 2, size / 2), 255) << size;  // the mark
    // The row at 9% of the size, e.g. 23 for 256 px, falls on the ring.
    EXPECT_EQ(alpha(size / 2, static_cast<uint32_t>(size * 0.09)), 255) << size;  // the ring's top
    // Between mark and ring the ground shows through.
    EXPECT_LT(alpha(size / 2, size * 3 / 10), 128) << size;
  }
}

}  // namespace
