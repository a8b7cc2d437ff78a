#pragma once
// A small embedded asset table made in the test, compressed with brotli.
#include <brotli/encode.h>

#include <deque>
#include <string>
#include <vector>

#include "weft/assets.hpp"

namespace weft::test {

inline std::vector<uint8_t> compress(std::string_view bytes) {
  std::vector<uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
  size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                        reinterpret_cast<const uint8_t*>(bytes.data()), &size, out.data());
  out.resize(size);
  return out;
}

class AssetTable {
 public:
  // Stores bytes compressed under key; stored = the exact stored bytes when given.
  AssetTable& add(std::string key, std::string_view bytes) { return add_stored(std::move(key), compress(bytes)); }
  AssetTable& add_stored(std::string key, std::vector<uint8_t> stored) {
    keys_.push_back(std::move(key));
    data_.push_back(std::move(stored));
    entries_.push_back(EmbeddedAsset{keys_.back(), data_.back()});
    return *this;
  }
  EmbeddedAssetTable table() const { return entries_; }

 private:
  std::deque<std::string> keys_;  // deques: entries point into them
  std::deque<std::vector<uint8_t>> data_;
  std::vector<EmbeddedAsset> entries_;
};

}  // namespace weft::test
