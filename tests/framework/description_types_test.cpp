/*
 * Checks SemVer::parse, which takes exactly three dot-separated decimal numbers without leading
 * zeros or extra text, and app_short_name, which turns an identifier's last component into a
 * lower-case name.
 */
#include <gtest/gtest.h>

#include "weft/context.hpp"
#include "weft/identity.hpp"

namespace weft {
namespace {

TEST(SemVer, ParsesMajorMinorPatchOnly) {
  EXPECT_EQ(SemVer::parse("0.3.0").value(), (SemVer{0, 3, 0}));
  EXPECT_EQ(SemVer::parse("10.20.30").value().to_string(), "10.20.30");
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1..3", "a.b.c", "1.2.3-beta", " 1.2.3", "1.2.-3"}) {
    auto parsed = SemVer::parse(bad);
    ASSERT_FALSE(parsed) << bad;
    // Every refusal uses the same message shape, quoting the input exactly as given.
    EXPECT_EQ(parsed.error(), "invalid version \"" + std::string(bad) + "\"");
  }
}

TEST(AppShortName, IsTheIdentifiersLastComponentAsASchemeMayHoldIt) {
  // The cases show the rules: letters are lowered, and any character other than a letter, a digit
  // or '-' is dropped. Leading digits are dropped too, so "9lives" gives "lives", and an empty
  // result falls back to "app".
  const std::pair<const char*, const char*> cases[] = {
      {"org.tarvik.merovin", "merovin"}, {"org.example.Chat-2", "chat-2"}, {"single", "single"},
      {"org.example.9lives", "lives"},   {"org.example.a_b c", "abc"},     {"org.example.", "app"},
      {"", "app"},
  };
  for (const auto& [identifier, name] : cases) EXPECT_EQ(app_short_name(identifier), name) << identifier;
}

}  // namespace
}  // namespace weft
