#pragma once
// The desktop backend on Linux: GTK 3 windows with WebKitGTK 4.1 web views,
// a local URI scheme answered by the core, and tray icons.
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>

#include "gtk/app_window.hpp"
#include "gtk/tray_icon.hpp"
#include "gtk/web_context.hpp"
#include "gtk/web_services.hpp"
#include "weft/backend.hpp"

namespace weft::gtk {

class GtkBackend : public Backend, private WindowOwner {
 public:
  GtkBackend();
  ~GtkBackend() override;

  // "<name>://localhost", the name taken from the application's identifier
  // at init (it also names the profile's folders); empty before.
  std::string local_origin() const override;
  std::string page_transport_js() const override;

  Result<void> init(BackendHost& host) override;
  void detach() override;
  int run() override;
  void post(std::function<void()> task) override;
  void quit(int exit_code) override;

  Result<void> create_window(const WindowConfig& config, const std::optional<Image>& icon,
                             const WebviewSetup& webview) override;
  // The same, from options already taken out of a window description.
  Result<void> create_window(const WindowOptions& options, const std::optional<Image>& icon,
                             const WebviewSetup& webview);
  Result<void> show(std::string_view label) override;
  Result<void> hide(std::string_view label) override;
  Result<void> minimize(std::string_view label) override;
  Result<void> unminimize(std::string_view label) override;
  Result<void> set_focus(std::string_view label) override;
  Result<void> maximize(std::string_view label) override;
  Result<void> unmaximize(std::string_view label) override;
  Result<void> close(std::string_view label) override;
  Result<void> start_dragging(std::string_view label) override;
  Result<WindowState> window_state(std::string_view label) const override;
  Result<void> eval(std::string_view label, std::string script) override;

  Result<void> create_tray(const TraySpec& spec) override;
  Result<void> remove_tray(std::string_view id) override;

  Result<void> open_external(std::string_view url) override;

  // For test and benchmark drivers: the web view of a window, or nullptr.
  WebKitWebView* web_view(std::string_view label) const;

 private:
  void window_event(const std::string& label, WindowEventData& event) override;
  void page_invocation(const std::string& label, std::string text, std::shared_ptr<ScriptReply> reply) override;
  void page_started(const std::string& label) override;
  void open_external_link(const std::string& uri) override;
  void web_view_created(const std::string& label, WebKitWebView* view) override;
  const std::string& app_name() const override { return app_name_; }
  void bring_back(const std::string& label);
  // Whether the desktop shows one of our tray icons.
  bool tray_shown() const;
  // The tray went away: windows hidden in it are minimised, never out of reach.
  void reveal_hidden_windows();

  // Runs task on the main thread unless this backend is gone by then.
  void post_while_alive(std::function<void()> task);
  AppWindow* find(std::string_view label) const;
  Result<AppWindow*> live(std::string_view label) const;
  Result<void> with_window(std::string_view label, void (AppWindow::*action)());
  Reply make_reply(std::shared_ptr<ScriptReply> reply);

  std::string short_name_;
  std::string app_name_;
  BackendHost* host_ = nullptr;
  std::shared_ptr<SchemeTarget> scheme_target_ = std::make_shared<SchemeTarget>();
  WebKitWebContext* context_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<WebServices> services_;
  std::map<std::string, std::unique_ptr<AppWindow>, std::less<>> windows_;
  std::map<std::string, std::unique_ptr<TrayIcon>, std::less<>> trays_;
  int exit_code_ = 0;
  bool running_ = false;
  bool quit_requested_ = false;
};

}  // namespace weft::gtk
