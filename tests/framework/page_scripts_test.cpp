// Page scripts are compiled in exactly as their files hold them: the generator
// (tools/embed-page-scripts.mjs) and weft_page_scripts() on a fixture that
// holds what a careless embedding would change.
#include <gtest/gtest.h>

#include <string>

#include "harness.hpp"
#include "page_scripts.hpp"  // generated from page_script_fixture.js

namespace weft::test {
namespace {

TEST(PageScripts, AreEmbeddedByteForByte) {
  const std::string file = file_text(WEFT_TEST_DIR "/page_script_fixture.js");
  ASSERT_NE(file.find("Кириллица"), std::string::npos);
  EXPECT_EQ(std::string(page_scripts::page_script_fixture), file);
}

}  // namespace
}  // namespace weft::test
