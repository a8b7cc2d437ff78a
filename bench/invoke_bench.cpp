// Page -> shell command round trips through the headless backend: the checks,
// the routing and the answer, for a shell command, a framework command on the
// main thread, and a plugin command through the workers.
#include <benchmark/benchmark.h>

#include "app_description.hpp"
#include "embedded_assets.hpp"
#include "shell.hpp"
#include "weft/headless.hpp"

namespace {

// The "autostart" set in memory, so the benchmark measures the channel, not a disk.
class MemoryAutostart : public weft::Plugin {
 public:
  std::string name() const override { return "autostart"; }
  weft::Result<void> setup(const weft::PackageInfo&) override { return {}; }
  weft::Result<weft::Json> invoke(std::string_view, const weft::Json&) override { return weft::Json(false); }
};

void round_trip(benchmark::State& state, std::string command, weft::Json args) {
  weft::HeadlessBackend backend;
  backend.set_scenario([&](weft::HeadlessBackend& b) {
    const std::string key = b.invoke_key_of("main");
    for (auto _ : state) {
      auto answer = b.invoke(weft::PageMessage{"main", "main", b.local_origin(), key, command, args});
      if (!answer || !answer->ok) state.SkipWithError("the command failed");
      benchmark::DoNotOptimize(answer);
    }
  });
  merovin_app_lib::ShellStart start{backend, {"merovin"}, merovin::config::embedded_assets(),
                                    merovin::config::build_description, std::make_unique<MemoryAutostart>()};
  merovin_app_lib::run_shell(std::move(start));
}

BENCHMARK_CAPTURE(round_trip, set_close_to_tray, std::string("set_close_to_tray"), weft::Json{{"value", true}});
BENCHMARK_CAPTURE(round_trip, launched_at_login, std::string("launched_at_login"), weft::Json::object());
BENCHMARK_CAPTURE(round_trip, window_is_maximized, std::string("window.is_maximized"), weft::Json::object());
BENCHMARK_CAPTURE(round_trip, autostart_is_enabled_on_a_worker, std::string("autostart.is_enabled"),
                  weft::Json::object());

}  // namespace

BENCHMARK_MAIN();
