#pragma once
// The GTK backend as the test and benchmark driver runs it: every call goes
// to the real backend; on the way, window events are printed, the arrival
// times of page invocations are kept (a sequential loop of calls gives one
// round trip per gap), and the page's first paint is printed.
#include <chrono>
#include <mutex>
#include <vector>

#include "gtk/gtk_backend.hpp"

namespace weft::testing {

class ObservedBackend : public Backend, private BackendHost {
 public:
  ObservedBackend();
  // The web view of the application's window of that label, or nullptr.
  WebKitWebView* web_view(std::string_view label);
  // Prints "invoke-stats n N p50 MS p99 MS held-p50 MS bare-n N bare-p50 MS"
  // over the gaps between consecutive invocations received since the last call
  // (a sequential loop of calls gives one round trip per gap), the time the
  // native side held each before answering, and the same gaps of the bare
  // equivalent, and starts afresh. The bare equivalent is a plain script
  // message handler of the page's world, "bare", that answers at once: a page
  // that alternates blocks of both measures them side by side under one load.
  void print_invoke_stats();

  std::string local_origin() const override { return inner_.local_origin(); }
  std::string page_transport_js() const override { return inner_.page_transport_js(); }
  Result<void> init(BackendHost& host) override;
  void detach() override {
    inner_.detach();
    host_ = nullptr;
  }
  int run() override { return inner_.run(); }
  void post(std::function<void()> task) override { inner_.post(std::move(task)); }
  void quit(int exit_code) override { inner_.quit(exit_code); }
  WindowTraits window_traits() const override { return inner_.window_traits(); }
  void warn(const std::string& message) override { inner_.warn(message); }
  Result<std::unique_ptr<PlatformWindow>> create_window(const WindowOptions& options, const std::optional<Image>& icon,
                                                        const WebviewSetup& webview) override;
  Result<std::unique_ptr<PlatformTray>> create_tray(const TraySpec& spec, TrayHandlers handlers) override {
    return inner_.create_tray(spec, std::move(handlers));
  }
  Result<void> open_external(std::string_view url) override { return inner_.open_external(url); }

 private:
  const std::string& app_identifier() const override { return host_->app_identifier(); }
  const std::string& app_name() const override { return host_->app_name(); }
  void on_ready() override { host_->on_ready(); }
  void on_page_message(PageMessage message, Reply reply) override;
  static gboolean on_bare_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self);
  AssetResponse on_asset_request(const AssetRequest& request) override { return host_->on_asset_request(request); }
  void on_window_event(std::string_view label, WindowEventData& event) override;
  void on_page_started(std::string_view label) override { host_->on_page_started(label); }
  PlatformWindow* window(std::string_view label) override { return host_->window(label); }

  gtk::GtkBackend inner_;
  BackendHost* host_ = nullptr;
  // Arrivals of invocations (false) and of bare messages (true), in order.
  std::vector<std::pair<bool, std::chrono::steady_clock::time_point>> arrivals_;
  std::mutex held_mutex_;
  std::vector<double> held_;  // milliseconds from arrival to answer, per call
};

}  // namespace weft::testing
