/*
 * Holds the embedded assets sorted by key and returns an asset's bytes by decompressing its Brotli
 * data on each request; no decoded copy is kept between calls.
 */
#include "weft/asset_provider.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace weft {

std::optional<std::vector<uint8_t>> brotli_decode(std::span<const uint8_t> compressed) {
  // Input is fed and output drained in chunks of this size, through the stack buffer window.
  constexpr size_t kWindow = 4096;
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  std::vector<uint8_t> out;
  // The compressed size is only a starting capacity; out grows as the decoder produces more.
  out.reserve(compressed.size());
  uint8_t window[kWindow];
  size_t offset = 0;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  while (true) {
    const size_t chunk = std::min(kWindow, compressed.size() - offset);
    size_t available_in = chunk;
    const uint8_t* next_in = compressed.data() + offset;
    // Drains output until the decoder stops asking for room, so a chunk that expands far beyond
    // 4096 bytes is still fully collected.
    do {
      size_t available_out = kWindow;
      uint8_t* next_out = window;
      result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out,
                                             nullptr);
      out.insert(out.end(), window, next_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    // Advances by what the decoder actually consumed, not by the whole chunk.
    offset += chunk - available_in;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) break;
    // Out of input before the stream said it was complete, or corrupt data.
    if (result == BROTLI_DECODER_RESULT_ERROR || offset == compressed.size()) return std::nullopt;
  }
  if (offset != compressed.size()) return std::nullopt;  // bytes after the end of the stream
  return out;
}

AssetProvider::AssetProvider(EmbeddedAssetTable table) : entries_(table.begin(), table.end()) {
  // Sorting by key makes the binary search in get possible.
  std::sort(entries_.begin(), entries_.end(),
            [](const EmbeddedAsset& a, const EmbeddedAsset& b) { return a.key < b.key; });
}

std::optional<std::vector<uint8_t>> AssetProvider::get(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const EmbeddedAsset& entry, std::string_view k) { return entry.key < k; });
  // nullopt both for an absent key and for data that fails to decode.
  if (it == entries_.end() || it->key != key) return std::nullopt;
  return brotli_decode(it->brotli);
}

}  // namespace weft
