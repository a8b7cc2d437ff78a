// Menus and tray icons as the core builds them and routes their events, and
// the windows that only a tray icon leads back to once hidden.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace weft::test {
namespace {

// Builds an image of the given dimensions whose pixel buffer holds exactly `bytes` bytes, each set
// to 7, so a case can make the buffer length agree or disagree with width and height.
Image image(uint32_t width, uint32_t height, size_t bytes) { return Image{width, height, std::vector<uint8_t>(bytes, 7)}; }

// The cases fit four bytes per pixel: 16x16 with 1024 bytes (16*16*4) is kept, while 1023 bytes,
// or a 16x8 image with 1024 bytes where 512 would fit, is not. A 0x0 image with no bytes is not
// kept either. The tray itself is built in every case, only without the icon.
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
    // Each case gets a fresh harness, so the tray "main" of one case cannot meet the next case's
    // tray of the same id.
    Harness h;
    h.builder.setup([&](App& app) { return TrayIconBuilder("main").icon(c.image).build(app); });
    h.play([&](HeadlessBackend& b) {
      // An ASSERT inside the lambda only leaves the lambda, so the icon check below is skipped
      // when the tray is missing.
      ASSERT_NE(b.tray("main"), nullptr);
      EXPECT_EQ(b.tray("main")->icon.has_value(), c.kept) << c.image.width << "x" << c.image.height;
    });
  }
}

// Each case keeps the builder's Result inside setup instead of failing setup. That way h.run()
// itself succeeds, and the error text is compared exactly.
TEST(TrayIcon, BuildingFailsOnAMenuOrIconItCannotMake) {
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> arrange;
    std::function<Result<void>(App&)> build;
    const char* error;
  };
  // Shorthand for an item whose id and text are both the given string.
  auto item = [](App& app, const char* id) { return MenuItem::create(app, id, id, true); };
  const Case cases[] = {
      {"empty id", {}, [&](App& app) -> Result<void> {
         // An empty id already fails at MenuItem::create, before any menu is made.
         if (auto made = item(app, ""); !made) return Error{made.error()};
         return {};
       },
       "a menu item needs an id"},
      {"same id twice", {}, [&](App& app) -> Result<void> {
         // Both items are made with id "a" without error, so value() is taken directly; the
         // failure comes only when one menu holds them together.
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
    // The arrangement is applied to the backend before run, so the tray failure is in place when
    // setup builds.
    if (c.arrange) c.arrange(h.backend);
    // Stays empty if setup never ran, which ASSERT_TRUE(outcome) catches.
    std::optional<Result<void>> outcome;
    h.builder.setup([&](App& app) -> Result<void> {
      // Setup reports success whatever the build returned, so only outcome carries the error.
      outcome = c.build(app);
      return {};
    });
    ASSERT_TRUE(h.run());
    ASSERT_TRUE(outcome) << c.what;
    ASSERT_FALSE(*outcome) << c.what;
    EXPECT_EQ(outcome->error(), c.error) << c.what;
  }
}

// Two trays, a and b, each tag their events with their own id. A choice is looked up only in the
// menu of the tray it is made in. So "other" chosen in a and "missing" chosen in b reach no
// handler, and only four of the six events appear.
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
            // Any kind other than Enter is recorded as " click", which is how b's left-button
            // release shows up as "b click".
            seen.push_back(std::string(id) + (e.kind == TrayIconEvent::Kind::Enter ? " enter" : " click"));
          })
          .build(app);
    };
    // Stops at the first failing build and returns its error, so b is built only after a has been.
    if (auto a = build("a", {item("open"), item("quit")}); !a) return a;
    return build("b", {item("other")});
  });
  h.play([&](HeadlessBackend& b) {
    EXPECT_EQ(b.tray("a")->tooltip, "tip");
    EXPECT_EQ(b.tray("a")->menu.size(), 2u);
    b.choose_menu_item("a", "quit");
    b.choose_menu_item("b", "other");
    // "other" is only in b's menu, so choosing it in a adds nothing to seen.
    b.choose_menu_item("a", "other");
    // "missing" is in no menu at all, so b's handler is not called.
    b.choose_menu_item("b", "missing");
    b.tray_click("b", MouseButton::Left, ButtonState::Up);
    b.tray_pointer("a", TrayIconEvent::Kind::Enter);
  });
  // Order follows the order of the calls in play, with the two unmatched choices absent.
  EXPECT_EQ(seen, (std::vector<std::string>{"a menu quit", "b menu other", "b click", "a enter"}));
}

// Both trays hold an item with the id "open". One run per tray shows that the event reaches only
// the chosen tray's handler, never both.
TEST(TrayIcon, AnItemIdTwoTraysShareReachesTheTrayItWasChosenIn) {
  for (const char* chosen_in : {"a", "b"}) {
    Harness h;
    std::vector<std::string> seen;
    h.builder.setup([&](App& app) -> Result<void> {
      // The id is captured by value in each handler, so each tray keeps its own name after the
      // loop moves on.
      for (const char* id : {"a", "b"}) {
        auto built = TrayIconBuilder(id)
                         .menu(Menu::with_items(app, {MenuItem::create(app, "open", "open", true).value()}).value())
                         .on_menu_event([&, id](App&, const MenuEvent& e) { seen.push_back(std::string(id) + " " + e.id); })
                         .build(app);
        // Returns the first failed build's error, leaving setup with it.
        if (!built) return built;
      }
      return {};
    });
    h.play([&](HeadlessBackend& b) { b.choose_menu_item(chosen_in, "open"); });
    EXPECT_EQ(seen, std::vector<std::string>{std::string(chosen_in) + " open"});
  }
}

// hide() succeeds in every case. It truly hides the window when the backend says hidden windows
// need no tray, or when an icon exists and the desktop shows it; otherwise it minimises the
// window.
TEST(TrayIcon, AWindowIsHiddenOnlyWhereATrayIconShownLeadsBackToIt) {
  const struct {
    const char* what;
    bool need_tray;  // the backend's word
    bool tray;       // an icon is built
    bool shown;      // and the desktop shows it
    bool hidden;     // hiding hid the window; else it minimised it
  } cases[] = {
      {"a backend whose hidden windows need no tray", false, false, false, true},
      {"an icon the desktop shows", true, true, true, true},
      {"an icon the desktop does not show", true, true, false, false},
      {"no icon", true, false, false, false},
  };
  for (const auto& c : cases) {
    Harness h;
    // Set before run, so the core already knows the backend's word when setup and hide() run.
    h.backend.set_hidden_windows_need_tray(c.need_tray);
    std::optional<Window> main;
    h.builder.setup([&](App& app) -> Result<void> {
      main = app.get_window("main");
      // A default Result<void> is success, so the case without an icon builds nothing and still
      // passes setup.
      return c.tray ? TrayIconBuilder("main").build(app) : Result<void>();
    });
    h.play([&](HeadlessBackend& b) {
      // Only a built icon can be flagged shown or not; without one the backend has no tray "main".
      if (c.tray) b.set_tray_shown("main", c.shown);
      // Clears what setup recorded, so operations() holds only what hide() did.
      b.clear_records();
      ASSERT_TRUE(main->hide()) << c.what;
      EXPECT_EQ(b.window("main")->state.visible, !c.hidden) << c.what;
      // Exactly one operation is recorded: "hide main" or "minimize main", never both.
      EXPECT_EQ(b.operations(), std::vector<std::string>{c.hidden ? "hide main" : "minimize main"}) << c.what;
    });
  }
}

// Once the tray goes away, the core shows the hidden window minimised, and the second window,
// never hidden, gets no operation. When the tray is shown again, hide() really hides.
TEST(TrayIcon, WindowsHiddenInATrayThatGoesAwayComeBackMinimised) {
  Harness h;
  h.backend.set_hidden_windows_need_tray(true);
  // A second window that stays on screen, to show that only hidden windows are brought back.
  h.context.windows.push_back(window_named("second"));
  std::optional<Window> main;
  h.builder.setup([&](App& app) -> Result<void> {
    main = app.get_window("main");
    return TrayIconBuilder("main").build(app);
  });
  h.play([&](HeadlessBackend& b) {
    ASSERT_TRUE(main->hide());
    // Cleared after the hide, so the records start at the tray going away.
    b.clear_records();
    b.set_tray_shown("main", false);
    // Only the hidden one; the other is on screen already.
    EXPECT_EQ(b.operations(), std::vector<std::string>{"show_minimized main"});
    EXPECT_TRUE(b.window("main")->state.visible);
    EXPECT_TRUE(b.window("main")->state.minimized);
    b.set_tray_shown("main", true);
    ASSERT_TRUE(main->hide());
    // The records are not cleared between the two steps, so the restore and the new hide both
    // appear, in that order.
    EXPECT_EQ(b.operations(), (std::vector<std::string>{"show_minimized main", "hide main"}));
  });
}

}  // namespace
}  // namespace weft::test
