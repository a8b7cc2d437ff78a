#pragma once
// The application description of Merovin: identity, package, the window
// `main`, the default icon, the allowed framework commands and the assets.
#include <string_view>

#include "weft/assets.hpp"
#include "weft/context.hpp"

namespace merovin::config {

// Built once at start, around the embedded asset table.
weft::Result<weft::Context> build_description(weft::EmbeddedAssetTable assets);

weft::WindowConfig main_window();

// The allowed-command table as written in allowed_commands.json.
std::string_view allowed_commands_json();

}  // namespace merovin::config
