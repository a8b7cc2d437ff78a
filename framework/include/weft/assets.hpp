#pragma once
// The embedded asset table: each asset's path and its brotli-compressed bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace weft {

struct EmbeddedAsset {
  std::string_view key;  // "/index.html", "/assets/index-<hash>.js", "/sounds/message.wav", ...
  std::span<const uint8_t> brotli;
};

// Sorted by key, so lookups can bisect.
using EmbeddedAssetTable = std::span<const EmbeddedAsset>;

}  // namespace weft
