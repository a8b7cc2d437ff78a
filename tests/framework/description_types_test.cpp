#include <gtest/gtest.h>

#include "weft/context.hpp"

namespace weft {
namespace {

TEST(SemVer, ParsesMajorMinorPatchOnly) {
  EXPECT_EQ(SemVer::parse("0.3.0").value(), (SemVer{0, 3, 0}));
  EXPECT_EQ(SemVer::parse("10.20.30").value().to_string(), "10.20.30");
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1..3", "a.b.c", "1.2.3-beta", " 1.2.3", "1.2.-3"}) {
    auto parsed = SemVer::parse(bad);
    ASSERT_FALSE(parsed) << bad;
    EXPECT_EQ(parsed.error(), "invalid version \"" + std::string(bad) + "\"");
  }
}

}  // namespace
}  // namespace weft
