// The platform backend of a build without any desktop backend: the program
// starts, says so and ends.
#include "weft/platform.hpp"

namespace weft {
namespace {

class NoPlatformBackend final : public Backend {
 public:
  std::string local_origin() const override { return {}; }
  std::string page_transport_js() const override { return "null"; }
  Result<void> init(BackendHost&) override { return missing(); }
  int run() override { return 0; }
  void post(std::function<void()>) override {}
  void quit(int) override {}
  Result<void> create_window(const WindowConfig&, const std::optional<Image>&, const WebviewSetup&) override {
    return missing();
  }
  Result<void> show(std::string_view) override { return missing(); }
  Result<void> hide(std::string_view) override { return missing(); }
  Result<void> minimize(std::string_view) override { return missing(); }
  Result<void> unminimize(std::string_view) override { return missing(); }
  Result<void> set_focus(std::string_view) override { return missing(); }
  Result<void> maximize(std::string_view) override { return missing(); }
  Result<void> unmaximize(std::string_view) override { return missing(); }
  Result<void> close(std::string_view) override { return missing(); }
  Result<void> start_dragging(std::string_view) override { return missing(); }
  Result<WindowState> window_state(std::string_view) const override { return missing(); }
  Result<void> eval(std::string_view, std::string) override { return missing(); }
  Result<void> create_tray(const TraySpec&) override { return missing(); }
  Result<void> remove_tray(std::string_view) override { return missing(); }
  Result<void> open_external(std::string_view) override { return missing(); }

 private:
  static Error missing() { return fail("this build has no desktop backend"); }
};

}  // namespace

std::unique_ptr<Backend> make_platform_backend() { return std::make_unique<NoPlatformBackend>(); }

}  // namespace weft
