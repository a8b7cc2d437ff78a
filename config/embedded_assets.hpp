#pragma once
// The web client, the sounds and the sounds note, embedded at build time.
#include <span>

#include "weft/assets.hpp"

namespace merovin::config {

std::span<const weft::EmbeddedAsset> embedded_assets();

}  // namespace merovin::config
