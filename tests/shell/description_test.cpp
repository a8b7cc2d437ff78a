// The application description: identity, the window `main`, the allowed
// table as data, and the embedded assets as the page is served them.
#include <gtest/gtest.h>

#include <map>

#include "shell_harness.hpp"
#include "weft/asset_server.hpp"

namespace merovin_app_lib::test {
namespace {

// Shared by the tests below. It builds the description from the embedded assets and reports the
// builder's error text as a test failure.
weft::Context description() {
  auto context = merovin::config::build_description(merovin::config::embedded_assets());
  EXPECT_TRUE(context) << context.error();
  return std::move(context.value());
}

// Pins the identity, the package fields and every option of the single window.
TEST(Description, IdentityPackageAndTheWindow) {
  const weft::Context c = description();
  EXPECT_EQ(c.product_name, "Merovin");
  EXPECT_EQ(c.version.to_string(), MEROVIN_VERSION);
  EXPECT_EQ(c.package.version, c.version);
  EXPECT_EQ(c.identifier, "org.tarvik.merovin");
  EXPECT_EQ(c.package.name, "Merovin");
  EXPECT_EQ(c.package.authors, "Merovin");
  EXPECT_EQ(c.package.description, "Merovin Messenger");
  EXPECT_EQ(c.package.package_name, "merovin-app");

  ASSERT_EQ(c.windows.size(), 1u);
  const weft::WindowConfig& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Merovin");
  EXPECT_EQ(w.width, 1180);
  EXPECT_EQ(w.height, 780);
  EXPECT_EQ(w.min_width, 900);
  EXPECT_EQ(w.min_height, 600);
  // The window has no maximum size and no fixed position; it is centred instead.
  EXPECT_FALSE(w.max_width || w.max_height || w.x || w.y);
  EXPECT_TRUE(w.center);
  // The window has no system title bar or frame.
  EXPECT_FALSE(w.decorations);
  EXPECT_EQ(w.background_color, "#09080f");  // the base theme's, until the page paints
  EXPECT_TRUE(w.create && w.visible && w.resizable && w.maximizable && w.minimizable && w.closable);
  EXPECT_TRUE(w.focus && w.shadow && w.drag_drop_enabled);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.transparent || w.always_on_top || w.skip_taskbar);
  EXPECT_FALSE(w.incognito || w.use_https_scheme || w.prevent_overflow || w.devtools);

  ASSERT_TRUE(c.default_window_icon);
  EXPECT_EQ(c.default_window_icon->width, 16u);
  EXPECT_EQ(c.default_window_icon->height, 16u);
  // A 16×16 RGBA image holds 16 × 16 × 4 = 1024 bytes.
  EXPECT_EQ(c.default_window_icon->rgba.size(), 1024u);
}

// Groups the allowed commands by their set, the text before the first dot, and checks that every
// grant covers only window main. The expected counts add up: 8+3+4+5+22+8+1+12+4+32 = 99.
TEST(Description, TheAllowedTableHoldsItsNinetyNineCommandsForMainOnly) {
  const weft::Context c = description();
  EXPECT_EQ(c.allowed_commands.size(), 99u);
  std::map<std::string, int> per_set;
  for (const auto& [command, grants] : c.allowed_commands) {
    // For "window.close", find gives 6 and the set is "window". A name without a dot makes find
    // return npos, so substr keeps the whole name.
    ++per_set[command.substr(0, command.find('.'))];
    // Only these two commands carry two grants; every other command carries exactly one.
    const bool doubled = command == "window.is_maximized" || command == "window.internal_toggle_maximize";
    EXPECT_EQ(grants.size(), doubled ? 2u : 1u) << command;
    for (const weft::Grant& grant : grants) {
      EXPECT_EQ(grant.windows, std::vector<std::string>{"main"}) << command;
      EXPECT_TRUE(grant.webviews.empty()) << command;
    }
  }
  const std::map<std::string, int> expected = {{"app", 8},  {"autostart", 3}, {"event", 4},    {"image", 5},
                                               {"menu", 22}, {"path", 8},      {"resources", 1}, {"tray", 12},
                                               {"webview", 4}, {"window", 32}};
  EXPECT_EQ(per_set, expected);
  // None of these window operations is callable from the page, so the window is shown, restored,
  // focused, sized or destroyed only through the shell's own paths.
  for (const char* absent : {"window.show", "window.hide", "window.set_focus", "window.unminimize", "window.maximize",
                             "window.set_size", "window.create", "window.destroy"}) {
    EXPECT_EQ(c.allowed_commands.count(absent), 0u) << absent;
  }
}

// First, through the running shell, it checks what the page is served. Then, from the description,
// it checks that every embedded asset is usable.
TEST(Description, ThePageAndItsFilesAreServedFromTheProgram) {
  Shell shell;
  shell.run([](weft::HeadlessBackend& b) {
    const weft::AssetResponse page = b.request_asset("main", "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.content_type, "text/html");
    // The cross-origin header must equal the backend's local origin, the origin the window's page
    // is loaded from.
    EXPECT_EQ(page.headers.at("Access-Control-Allow-Origin"), b.local_origin());
    const std::string html(page.body.begin(), page.body.end());
    EXPECT_NE(html.find("<title>Merovin</title>"), std::string::npos);
    EXPECT_NE(html.find("id=\"root\""), std::string::npos);

    // A path with no asset behind it still answers 200 with the page itself, not an error.
    const weft::AssetResponse unknown = b.request_asset("main", "/sounds/ringtone.mp3");
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.content_type, "text/html");
    EXPECT_EQ(unknown.body, page.body);
  });

  const weft::Context c = description();
  bool has_page = false;
  for (const weft::EmbeddedAsset& asset : c.assets.list()) {
    // Every key starts with '/', so it matches the paths requested above.
    EXPECT_EQ(asset.key.front(), '/') << asset.key;
    has_page |= asset.key == "/index.html";
    const auto bytes = c.assets.get(asset.key);
    ASSERT_TRUE(bytes) << asset.key << " does not decode";
    const std::string_view key = asset.key;
    if (key.starts_with("/sounds/") && key.ends_with(".wav")) {
      // substr(1) drops the leading slash before the type lookup, so "/sounds/x.wav" becomes
      // "sounds/x.wav".
      EXPECT_EQ(weft::content_type_for(key.substr(1), *bytes), "audio/x-wav") << key;
    }
  }
  EXPECT_TRUE(has_page);
}

}  // namespace
}  // namespace merovin_app_lib::test
