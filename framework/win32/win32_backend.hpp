#pragma once
// The desktop backend on Windows: top-level windows with the system web view
// (WebView2) found through its loader beside the program, the local origin
// answered by the core, and notification-area icons. Only an icon that the
// notification area holds leads back to a hidden window.
#include <windows.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "win32/app_window.hpp"
#include "win32/downloads.hpp"
#include "win32/loader.hpp"
#include "win32/message_window.hpp"
#include "win32/tray_icon.hpp"
#include "win32/unhonoured_keys.hpp"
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
  void detach() override { host_ = nullptr; }
  int run() override;
  void post(std::function<void()> task) override {
    if (messages_) messages_->post(std::move(task));
  }
  void quit(int exit_code) override;

  WindowTraits window_traits() const override { return {kUnhonouredKeys, true}; }
  void warn(const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
  Result<std::unique_ptr<PlatformWindow>> create_window(const WindowOptions& options, const std::optional<Image>& icon,
                                                        const WebviewSetup& webview) override;
  Result<std::unique_ptr<PlatformTray>> create_tray(const TraySpec& spec, TrayHandlers handlers) override;

  Result<void> open_external(std::string_view url) override;

 private:
  void window_event(const std::string& label, WindowEventData& event) override {
    if (host_) host_->on_window_event(label, event);
  }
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
  // The core's window of that label, which this backend made; nullptr when it has none.
  // The core lets go of a window as it reports its end, so a found one has its native window.
  AppWindow* find(std::string_view label) const;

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
  NotifyIcon notify_;
  HICON window_icon_ = nullptr;
  HICON program_icon_ = nullptr;
  bool com_ready_ = false;
  int exit_code_ = 0;
  bool running_ = false;
  bool quit_requested_ = false;
};

}  // namespace weft::win32
