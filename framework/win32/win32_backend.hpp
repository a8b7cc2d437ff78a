#pragma once
// The desktop backend on Windows: top-level windows with the system web view
// (WebView2) found through its loader beside the program, the local origin
// answered by the core, and notification-area icons. Until the notification
// area holds an icon of the program, a window is minimised where it would be
// hidden, so that its taskbar button still leads back to it.
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "win32/app_window.hpp"
#include "win32/downloads.hpp"
#include "win32/loader.hpp"
#include "win32/message_window.hpp"
#include "win32/tray_icon.hpp"
#include "win32/web_view.hpp"
#include "weft/backend.hpp"

namespace weft::win32 {

class Win32Backend final : public Backend, private WindowOwner, private WebViewOwner {
 public:
  // notify: the shell's notification-area call; tests give one of their own.
  explicit Win32Backend(NotifyIcon notify = ::Shell_NotifyIconW);
  ~Win32Backend() override;

  // "http://<name>.localhost", the name taken from the application's
  // identifier at init; empty before.
  std::string local_origin() const override;
  std::string page_transport_js() const override;

  // Finds the web view's runtime and makes its environment; without one the
  // start ends here, said in a message box when there is no error output.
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

  // For test drivers: the native window of a label, or nullptr.
  HWND window_handle(std::string_view label) const;

 private:
  void window_event(const std::string& label, WindowEventData& event) override;
  void page_message(const std::string& label, PageMessage message, Reply reply) override;
  AssetResponse asset_request(const AssetRequest& request) override;
  void page_started(const std::string& label) override;
  void open_external_link(const std::string& url) override;
  void web_view_created(const std::string& label, ICoreWebView2* view) override;
  void web_view_failed(const std::string& label, const std::string& why) override;
  void web_content_ended(const std::string& label, ContentEnd end) override;
  // The one place a window's web view is made, at its start and in place of
  // one closed for good; first_html: a document of ours to show first.
  void make_web_view(AppWindow& window, const std::string& first_html = {});
  // The browser process of the environment ended: a new environment, then
  // the windows' web views again.
  void renew_environment(const std::string& label, const std::string& first_html);
  void tray_message(UINT icon, UINT mouse_message);
  void taskbar_created();
  bool tray_shown() const;
  void reveal_hidden_windows();

  AppWindow* find(std::string_view label) const;
  Result<AppWindow*> live(std::string_view label) const;
  Result<void> with_window(std::string_view label, void (AppWindow::*action)());

  std::string short_name_;
  BackendHost* host_ = nullptr;
  std::optional<Loader> loader_;
  std::wstring profile_;
  Com<ICoreWebView2Environment> environment_;
  // Windows waiting for the environment being made again, with what each shows first.
  std::map<std::string, std::string> awaiting_environment_;
  bool renewing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<MessageWindow> messages_;
  std::unique_ptr<Downloads> downloads_;
  std::map<std::string, std::unique_ptr<AppWindow>, std::less<>> windows_;
  std::map<std::string, std::unique_ptr<TrayIcon>, std::less<>> trays_;
  NotifyIcon notify_;
  UINT next_tray_number_ = 1;
  HICON window_icon_ = nullptr;
  HICON program_icon_ = nullptr;
  bool com_ready_ = false;
  int exit_code_ = 0;
  bool running_ = false;
  bool quit_requested_ = false;
};

}  // namespace weft::win32
