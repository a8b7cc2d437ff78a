// A window description as the core hands it to every backend: the options
// taken out of it, and the warnings its author gets on a backend that does
// not carry out all of it.
#include <gtest/gtest.h>

#include "harness.hpp"
#include "window_options.hpp"

namespace weft::test {
namespace {

// Pixel fields are rounded to the nearest whole number: 1180.6 gives 1181, 779.5 goes up to 780,
// 899.4 gives 899. Unset min_height and max_width come out as 0. Negatively named keys flip:
// javascript_disabled true gives javascript false.
TEST(WindowOptions, TakeTheDescriptionWithItsPixelsRoundedAndItsColourParsed) {
  WindowConfig config = window_named("main");
  config.width = 1180.6;
  config.height = 779.5;
  config.min_width = 899.4;
  config.max_height = 2000;
  config.decorations = false;
  config.maximizable = false;
  config.drag_drop_enabled = false;
  config.javascript_disabled = true;
  config.general_autofill_enabled = false;
  config.user_agent = "agent";
  const WindowOptions o = window_options(config);
  EXPECT_EQ(o.label, "main");
  // "Test" is the title window_named gives the config.
  EXPECT_EQ(o.title, "Test");
  EXPECT_EQ(std::vector<int>({o.width, o.height, o.min_width, o.min_height, o.max_width, o.max_height}),
            std::vector<int>({1181, 780, 899, 0, 0, 2000}));
  EXPECT_FALSE(o.decorations);
  EXPECT_FALSE(o.maximizable);
  EXPECT_TRUE(o.minimizable);
  EXPECT_FALSE(o.drag_drop);
  EXPECT_FALSE(o.javascript);
  EXPECT_FALSE(o.autofill);
  EXPECT_EQ(o.user_agent, "agent");
  // Unset, the developer tools stay closed and the theme is the system's.
  EXPECT_FALSE(o.devtools);
  EXPECT_EQ(o.theme, "");

  struct Case {
    std::optional<double> x, y;
    std::optional<int> taken_x, taken_y;
  };
  // x and y are taken only as a pair: a lone x or a lone y gives neither. Both set gives each
  // rounded, so 10.4 becomes 10 and 19.6 becomes 20.
  const Case positions[] = {{{}, {}, {}, {}}, {10.4, {}, {}, {}}, {{}, 20, {}, {}}, {10.4, 19.6, 10, 20}};
  for (const Case& c : positions) {
    config.x = c.x;
    config.y = c.y;
    const WindowOptions placed = window_options(config);
    EXPECT_EQ(placed.x, c.taken_x) << c.x.value_or(-1) << "," << c.y.value_or(-1);
    EXPECT_EQ(placed.y, c.taken_y) << c.x.value_or(-1) << "," << c.y.value_or(-1);
  }

  // A #rrggbb text is parsed in either letter case, with 09, 08, 0f giving 9, 8, 15. An unset
  // colour and "red" both give no colour.
  const std::pair<std::optional<std::string>, std::optional<Rgb>> colours[] = {
      {{}, {}}, {"#09080f", Rgb{9, 8, 15}}, {"#09080F", Rgb{9, 8, 15}}, {"red", {}}};
  for (const auto& [text, colour] : colours) {
    config.background_color = text;
    EXPECT_EQ(window_options(config).background, colour) << text.value_or("unset");
  }
}

// The backend here reports x, transparent and parent as unhonoured. The keys that are set come in
// one line, in that list's order, so x precedes transparent. An unreadable colour, such as the
// four-digit "#0908", gets a separate line. shadow is not in the list and draws no warning.
TEST(WindowOptions, TheAuthorIsWarnedOnceOfWhatTheBackendLeavesUndone) {
  using Change = std::function<void(WindowConfig&)>;
  const struct {
    const char* what;
    Change change;
    std::vector<std::string> warnings;
  } cases[] = {
      {"nothing it leaves undone", [](WindowConfig& c) { c.shadow = false; }, {}},
      {"two keys it does not carry out, in its list's order",
       [](WindowConfig& c) {
         c.transparent = true;
         c.x = 10;
       },
       {"window main: this backend does not honour: x, transparent"}},
      {"a colour it cannot read", [](WindowConfig& c) { c.background_color = "red"; },
       {"window main: backgroundColor \"red\" is not a #rrggbb colour: the platform's is kept"}},
      {"both",
       [](WindowConfig& c) {
         c.parent = "other";
         c.background_color = "#0908";
       },
       {"window main: this backend does not honour: parent",
        "window main: backgroundColor \"#0908\" is not a #rrggbb colour: the platform's is kept"}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.backend.set_unhonoured_keys({"x", "transparent", "parent"});
    // windows[0] is the window "main" that the warnings name.
    c.change(h.context.windows[0]);
    h.play([](HeadlessBackend& b) { EXPECT_NE(b.window("main"), nullptr); });
    // Compared after play: each warning appears once, and the window is still made.
    EXPECT_EQ(h.backend.warnings(), c.warnings) << c.what;
  }
}

}  // namespace
}  // namespace weft::test
