#pragma once
// A small application on the headless backend: one window `main`, a page, a
// few allowed commands, and a test plugin "probe".
#include <atomic>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <thread>

#include "asset_table.hpp"
#include "weft/app.hpp"
#include "weft/headless.hpp"

namespace weft::test {

inline AllowedCommands allow(std::initializer_list<const char*> commands, std::vector<std::string> windows = {"main"}) {
  AllowedCommands table;
  for (const char* command : commands) table[command].push_back(Grant{windows, {}});
  return table;
}

// The whole text of a file, as it stands.
inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline WindowConfig window_named(std::string label) {
  WindowConfig config;
  config.label = std::move(label);
  config.title = "Test";
  return config;
}

// "probe.echo" answers its arguments; "probe.fail" fails; "probe.throw" throws.
class ProbePlugin : public Plugin {
 public:
  std::string name() const override { return "probe"; }
  Result<void> setup(const PackageInfo& package) override {
    package_name = package.name;
    return setup_error.empty() ? Result<void>() : fail(setup_error);
  }
  Result<Json> invoke(std::string_view command, const Json& args) override {
    ran_on = std::this_thread::get_id();
    if (command == "echo") return args;
    if (command == "throw") throw std::runtime_error("probe exploded");
    return fail("probe failed: " + std::string(command));
  }
  std::string setup_error;
  std::string package_name;
  std::atomic<std::thread::id> ran_on{};
};

struct Harness {
  Harness() {
    context.product_name = "Test App";
    context.identifier = "org.example.test";
    context.version = SemVer{1, 2, 3};
    context.package.name = "Test App";
    context.windows = {window_named("main")};
    context.allowed_commands =
        allow({"window.minimize", "window.toggle_maximize", "window.close", "window.is_maximized",
               "window.start_dragging", "window.inner_size", "window.show", "event.listen", "event.unlisten",
               "event.emit", "event.emit_to", "app.name", "app.version", "tray.set_icon", "probe.echo",
               "probe.fail", "probe.throw"});
    assets.add("/index.html", "<!DOCTYPE html><html><body>page</body></html>");
    context.assets = AssetProvider(assets.table());
  }

  // Runs the application; scenario runs once the loop is ready.
  Result<int> run(std::function<void(HeadlessBackend&)> scenario = {}) {
    backend.set_scenario(std::move(scenario));
    return std::move(builder).run_returning(std::move(context), backend);
  }

  // Runs it for the scenario's sake: the run itself must succeed.
  void play(std::function<void(HeadlessBackend&)> scenario) {
    auto code = run(std::move(scenario));
    EXPECT_TRUE(code) << code.error();
  }

  AssetTable assets;
  Context context;
  Builder builder;
  HeadlessBackend backend;
};

}  // namespace weft::test
