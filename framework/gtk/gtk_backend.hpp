#pragma once
// The desktop backend on Linux: GTK 3 windows with WebKitGTK 4.1 web views,
// a local URI scheme answered by the core, and tray icons. Only a tray icon
// that the desktop shows leads back to a hidden window.
#include <webkit2/webkit2.h>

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

  WindowTraits window_traits() const override;
  void warn(const std::string& message) override;
  Result<std::unique_ptr<PlatformWindow>> create_window(const WindowOptions& options, const std::optional<Image>& icon,
                                                        const WebviewSetup& webview) override;
  Result<std::unique_ptr<PlatformTray>> create_tray(const TraySpec& spec, TrayHandlers handlers) override;

  Result<void> open_external(std::string_view url) override;

 private:
  void window_event(const std::string& label, WindowEventData& event) override;
  void page_invocation(const std::string& label, const std::string& origin, std::string text,
                       std::shared_ptr<ScriptReply> reply) override;
  void page_started(const std::string& label) override;
  void open_external_link(const std::string& uri) override;
  void web_view_created(const std::string& label, WebKitWebView* view) override;
  const std::string& app_name() const override { return app_name_; }
  void bring_back(const std::string& label);

  // Runs task on the main thread unless this backend is gone by then.
  void post_while_alive(std::function<void()> task);
  Reply make_reply(std::shared_ptr<ScriptReply> reply);

  std::string short_name_;
  std::string app_name_;
  BackendHost* host_ = nullptr;
  std::shared_ptr<SchemeTarget> scheme_target_ = std::make_shared<SchemeTarget>();
  WebKitWebContext* context_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<WebServices> services_;
  int exit_code_ = 0;
  bool running_ = false;
  bool quit_requested_ = false;
};

}  // namespace weft::gtk
