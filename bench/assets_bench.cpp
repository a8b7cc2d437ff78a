// The local origin's answer for every embedded asset, and for a path the
// table lacks (which is answered with the page).
#include <benchmark/benchmark.h>

#include "app_description.hpp"
#include "embedded_assets.hpp"
#include "weft/asset_server.hpp"

namespace {

const weft::AssetProvider& provider() {
  static const weft::AssetProvider assets(merovin::config::embedded_assets());
  return assets;
}

void serve(benchmark::State& state, std::string path) {
  size_t bytes = 0;
  for (auto _ : state) {
    weft::AssetResponse answer = weft::serve_asset(provider(), path, "merovin://localhost");
    bytes = answer.body.size();
    benchmark::DoNotOptimize(answer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["body_bytes"] = static_cast<double>(bytes);
}

}  // namespace

// Registered from main: the embedded table is not ready during static initialisation.
int main(int argc, char** argv) {
  for (const weft::EmbeddedAsset& asset : provider().list()) {
    benchmark::RegisterBenchmark(("serve " + std::string(asset.key)).c_str(), serve, std::string(asset.key));
  }
  benchmark::RegisterBenchmark("serve /missing/path.mp3 (the page)", serve, std::string("/missing/path.mp3"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
