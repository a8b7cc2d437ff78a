/*
 * Checks that parse_hex_color accepts only a '#' followed by exactly six hex digits, in either
 * case, and gives their three bytes. It refuses shorter, longer, unprefixed or signed text, and
 * text holding spaces or non-hex characters.
 */
#include <gtest/gtest.h>

#include "weft/color.hpp"

namespace weft {
namespace {

TEST(ParseHexColor, ReadsHashAndSixHexDigitsOnly) {
  const std::pair<const char*, std::optional<Rgb>> cases[] = {
      {"#09080f", Rgb{0x09, 0x08, 0x0f}},
      {"#FFFFFF", Rgb{0xff, 0xff, 0xff}},
      {"#aB12Cd", Rgb{0xab, 0x12, 0xcd}},
      {"#000000", Rgb{0, 0, 0}},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"09080f", std::nullopt},
      {"#09080", std::nullopt},
      {"#09080f0", std::nullopt},
      {"#fff", std::nullopt},
      {"#09080g", std::nullopt},
      {"#+9080f", std::nullopt},
      {"#-10000", std::nullopt},
      {"# 9080f", std::nullopt},
      {"#0x080f", std::nullopt},
  };
  // Streaming the text makes a failing row name itself.
  for (const auto& [text, rgb] : cases) EXPECT_EQ(parse_hex_color(text), rgb) << text;
}

}  // namespace
}  // namespace weft
