// Which of a backend's unhonoured window keys a description sets: each
// backend's own list is checked key by key in its tests; here, what the
// helper promises every one of them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "weft/window_keys.hpp"

namespace weft {
namespace {

TEST(WindowKeys, NamesTheListedKeysSetInTheListsOrderAndRefusesAnUnknownName) {
  WindowConfig config;
  config.transparent = true;
  config.x = 10;
  config.shadow = false;
  constexpr std::string_view listed[] = {"transparent", "parent", "x", "fullscreen"};
  EXPECT_EQ(keys_set(config, listed), (std::vector<std::string>{"transparent", "x"}));
  EXPECT_TRUE(keys_set(WindowConfig{}, listed).empty());
  // A misspelt name in a backend's list would otherwise never warn.
  constexpr std::string_view misspelt[] = {"transparent", "Transparent"};
  EXPECT_THROW(keys_set(config, misspelt), std::invalid_argument);
}

}  // namespace
}  // namespace weft
