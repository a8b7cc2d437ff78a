// Menus and tray icons as the core builds them and routes their events.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace weft::test {
namespace {

Image image(uint32_t width, uint32_t height, size_t bytes) { return Image{width, height, std::vector<uint8_t>(bytes, 7)}; }

TEST(TrayIcon, KeepsOnlyAnImageThatIsAWholeRaster) {
  struct Case {
    Image image;
    bool kept;
  };
  const Case cases[] = {
      {image(16, 16, 1024), true},
      {image(16, 16, 1023), false},
      {image(0, 0, 0), false},
      {image(16, 8, 1024), false},
  };
  for (const Case& c : cases) {
    Harness h;
    h.builder.setup([&](App& app) { return TrayIconBuilder("main").icon(c.image).build(app); });
    h.play([&](HeadlessBackend& b) {
      ASSERT_NE(b.tray("main"), nullptr);
      EXPECT_EQ(b.tray("main")->icon.has_value(), c.kept) << c.image.width << "x" << c.image.height;
    });
  }
}

TEST(TrayIcon, BuildingFailsOnAMenuOrIconItCannotMake) {
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> arrange;
    std::function<Result<void>(App&)> build;
    const char* error;
  };
  auto item = [](App& app, const char* id) { return MenuItem::create(app, id, id, true); };
  const Case cases[] = {
      {"empty id", {}, [&](App& app) -> Result<void> {
         if (auto made = item(app, ""); !made) return Error{made.error()};
         return {};
       },
       "a menu item needs an id"},
      {"same id twice", {}, [&](App& app) -> Result<void> {
         auto menu = Menu::with_items(app, {item(app, "a").value(), item(app, "a").value()});
         if (!menu) return Error{menu.error()};
         return {};
       },
       "the menu holds two items with the id a"},
      {"tray", [](HeadlessBackend& b) { b.fail_tray_creation("no tray host"); },
       [](App& app) { return TrayIconBuilder("main").build(app); }, "no tray host"},
      {"same tray twice", {}, [](App& app) -> Result<void> {
         (void)TrayIconBuilder("main").build(app);
         return TrayIconBuilder("main").build(app);
       },
       "a tray icon with the id main already exists"},
  };
  for (const Case& c : cases) {
    Harness h;
    if (c.arrange) c.arrange(h.backend);
    std::optional<Result<void>> outcome;
    h.builder.setup([&](App& app) -> Result<void> {
      outcome = c.build(app);
      return {};
    });
    ASSERT_TRUE(h.run());
    ASSERT_TRUE(outcome) << c.what;
    ASSERT_FALSE(*outcome) << c.what;
    EXPECT_EQ(outcome->error(), c.error) << c.what;
  }
}

TEST(TrayIcon, EventsReachTheHandlersOfTheirTray) {
  Harness h;
  std::vector<std::string> seen;
  h.builder.setup([&](App& app) -> Result<void> {
    auto item = [&](const char* id) { return MenuItem::create(app, id, id, true).value(); };
    auto build = [&](const char* id, std::vector<MenuItem> items) {
      return TrayIconBuilder(id)
          .tooltip("tip")
          .menu(Menu::with_items(app, std::move(items)).value())
          .on_menu_event([&, id](App&, const MenuEvent& e) { seen.push_back(std::string(id) + " menu " + e.id); })
          .on_tray_icon_event([&, id](App&, const TrayIconEvent& e) {
            seen.push_back(std::string(id) + (e.kind == TrayIconEvent::Kind::Enter ? " enter" : " click"));
          })
          .build(app);
    };
    if (auto a = build("a", {item("open"), item("quit")}); !a) return a;
    return build("b", {item("other")});
  });
  h.play([&](HeadlessBackend& b) {
    EXPECT_EQ(b.tray("a")->tooltip, "tip");
    EXPECT_EQ(b.tray("a")->menu.size(), 2u);
    b.choose_menu_item("quit");
    b.choose_menu_item("other");
    b.choose_menu_item("missing");
    b.tray_click("b", MouseButton::Left, ButtonState::Up);
    b.tray_pointer("a", TrayIconEvent::Kind::Enter);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a menu quit", "b menu other", "b click", "a enter"}));
}

}  // namespace
}  // namespace weft::test
