// The local origin's answer to any request path a web view may send: always
// the success status with one of the table's assets (the page as the last
// fallback), its type, and the origin's header; decoded names are UTF-8.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "asset_table.hpp"
#include "weft/asset_server.hpp"
#include "weft/json.hpp"

namespace {

constexpr std::string_view kOrigin = "app://localhost";

struct Fixture {
  Fixture() {
    table.add("/index.html", "<!DOCTYPE html><html><body>page</body></html>")
        .add("/assets/index-x.js", "console.log(1)")
        .add("/sounds/message.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16))
        .add("/dir/index.html", "<p>dir</p>");
    assets = weft::AssetProvider(table.table());
    for (const weft::EmbeddedAsset& asset : assets.list()) bodies.push_back(*assets.get(asset.key));
  }
  weft::test::AssetTable table;
  weft::AssetProvider assets;
  std::vector<std::vector<uint8_t>> bodies;
};

const Fixture& fixture() {
  static const Fixture kFixture;
  return kFixture;
}

void require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  const weft::AssetResponse response = weft::serve_asset(fixture().assets, path, kOrigin);
  require(response.status == 200);
  require(!response.content_type.empty() && response.headers.at("Content-Type") == response.content_type);
  require(response.headers.at("Access-Control-Allow-Origin") == kOrigin);
  const auto& bodies = fixture().bodies;
  require(std::find(bodies.begin(), bodies.end(), response.body) != bodies.end());
  // Throws on text that is not UTF-8.
  (void)weft::Json(weft::percent_decode(path)).dump();
  return 0;
}
