#include "app_description.hpp"

#include "default_icon.hpp"
#include "weft/acl.hpp"

namespace merovin::config {

weft::WindowConfig main_window() {
  weft::WindowConfig window;  // every key not set here keeps the framework's default
  window.label = "main";
  window.url = "index.html";
  window.title = "Merovin";
  window.width = 1180;
  window.height = 780;
  window.min_width = 900;
  window.min_height = 600;
  window.center = true;
  window.decorations = false;  // the page draws its own title bar
  window.background_color = "#09080f";  // the base theme's page colour, shown until the page paints
  return window;
}

weft::Result<weft::Context> build_description(weft::EmbeddedAssetTable assets) {
  auto version = weft::SemVer::parse(MEROVIN_VERSION);  // the CMake project's
  if (!version) return weft::Error{version.error()};
  const weft::Json table = weft::Json::parse(allowed_commands_json(), nullptr, false);
  if (table.is_discarded()) return weft::fail("allowed_commands.json is not valid JSON");
  auto allowed = weft::parse_allowed_commands(table);
  if (!allowed) return weft::Error{allowed.error()};

  weft::Context context;
  context.product_name = "Merovin";
  context.version = version.value();
  context.identifier = "org.tarvik.merovin";
  context.package = {"Merovin", version.value(), "Merovin", "Merovin Messenger", "merovin-app"};
  context.windows = {main_window()};
  context.default_window_icon = default_icon();
  context.allowed_commands = std::move(allowed.value());
  context.assets = weft::AssetProvider(assets);
  return context;
}

}  // namespace merovin::config
