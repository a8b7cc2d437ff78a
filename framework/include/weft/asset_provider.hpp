#pragma once
// Reads the embedded asset table: lookups by key, each hit decompressed afresh.
#include <optional>
#include <string_view>
#include <vector>

#include "weft/assets.hpp"

namespace weft {

class AssetProvider {
 public:
  AssetProvider() = default;
  // The table must outlive the provider (embedded tables live for the process).
  explicit AssetProvider(EmbeddedAssetTable table);

  // The decompressed bytes of key; nothing when the key is absent or its data
  // does not decode completely.
  std::optional<std::vector<uint8_t>> get(std::string_view key) const;
  // Every entry, sorted by key, still compressed.
  const std::vector<EmbeddedAsset>& list() const { return entries_; }

 private:
  std::vector<EmbeddedAsset> entries_;
};

// Decodes one brotli stream through 4,096-byte windows; nothing unless the
// decoder reports success with every input byte consumed.
std::optional<std::vector<uint8_t>> brotli_decode(std::span<const uint8_t> compressed);

}  // namespace weft
