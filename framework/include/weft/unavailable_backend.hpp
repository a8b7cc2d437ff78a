#pragma once
// A backend for a build that cannot show a window: init() fails with the
// reason (after an optional announcement, e.g. a message box titled with the
// application's name), so start-up ends with that reason; nothing else is
// ever reached.
#include <functional>
#include <string>
#include <utility>

#include "weft/backend.hpp"

namespace weft {

class UnavailableBackend final : public Backend {
 public:
  using Announce = std::function<void(const std::string& app_name, const std::string& reason)>;
  explicit UnavailableBackend(std::string reason, Announce announce = {})
      : reason_(std::move(reason)), announce_(std::move(announce)) {}

  std::string local_origin() const override { return {}; }
  std::string page_transport_js() const override { return "null"; }
  Result<void> init(BackendHost& host) override {
    if (announce_) announce_(host.app_name(), reason_);
    return missing();
  }
  void detach() override {}
  int run() override { return 0; }
  void post(std::function<void()>) override {}
  void quit(int) override {}
  WindowTraits window_traits() const override { return {}; }
  void warn(const std::string&) override {}
  Result<std::unique_ptr<PlatformWindow>> create_window(const WindowOptions&, const std::optional<Image>&,
                                                        const WebviewSetup&) override {
    return missing();
  }
  Result<std::unique_ptr<PlatformTray>> create_tray(const TraySpec&, TrayHandlers) override { return missing(); }
  Result<void> open_external(std::string_view) override { return missing(); }

 private:
  Error missing() const { return fail(reason_); }

  std::string reason_;
  Announce announce_;
};

}  // namespace weft
