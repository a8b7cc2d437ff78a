/*
 * Runs the application on Windows. init starts COM, loads the web view runtime's loader, makes the
 * MessageWindow that carries posted tasks, and builds the shared web view environment on a profile
 * that persists; only after all of that does it keep the host. run then pumps messages until quit.
 * Each window from create_window gets its WebView through make_web_view, and the WebViewOwner
 * callbacks pass page traffic on to the host. When a page's content ends, the window's
 * PageRecovery picks a reload or a stopped page, and the end of the browser process makes a new
 * environment that every waiting window shares.
 */
#include "win32/win32_backend.hpp"

#include <shellapi.h>

#include <utility>

#include "win32/environment.hpp"
#include "win32/fatal_notice.hpp"
#include "win32/icons.hpp"
#include "win32/known_folder.hpp"
#include "win32/missing_runtime.hpp"
#include "win32/page_channel.hpp"
#include "win32/url_parts.hpp"
#include "win32/utf.hpp"
#include "weft/app.hpp"
#include "weft/identity.hpp"
#include "weft/page_recovery.hpp"
#include "weft/platform.hpp"

namespace weft::win32 {
namespace {

constexpr int kProgramIcon = 32512;  // the executable's icon group

}  // namespace

Win32Backend::Win32Backend(NotifyIcon notify) : notify_(notify) {}

Win32Backend::~Win32Backend() {
  // The host is let go first so that nothing torn down below reaches it. All COM objects are
  // released before COM is uninitialised, and COM is uninitialised only when OleInitialize
  // succeeded.
  detach();
  downloads_.reset();
  environment_.reset();
  messages_.reset();
  if (window_icon_) ::DestroyIcon(window_icon_);
  if (com_ready_) ::OleUninitialize();
}

std::string Win32Backend::local_origin() const {
  return short_name_.empty() ? "" : "http://" + short_name_ + ".localhost";
}

std::string Win32Backend::page_transport_js() const { return win32::page_transport_js(); }

// host_ is set only once every step has succeeded, so after a failed init run returns
// kFatalExitCode. A missing runtime gets its own notice rather than announce_fatal.
Result<void> Win32Backend::init(BackendHost& host) {
  const auto failed = [&](const std::string& reason) -> Result<void> {
    announce_fatal(host.app_name(), reason);
    return fail(reason);
  };
  // The web view and drag and drop need a single-threaded apartment.
  if (FAILED(::OleInitialize(nullptr))) return failed("the system's COM library cannot be started");
  // Set at once so that the destructor balances OleInitialize even when a later step fails.
  com_ready_ = true;
  auto loader = Loader::load();
  if (!loader) return failed(loader.error());
  loader_ = std::move(loader.value());
  if (auto version = loader_->runtime_version(); !version) {
    tell_missing_runtime(host.app_name());
    return fail(version.error());
  }
  messages_ = std::make_unique<MessageWindow>();
  // post does nothing until this window exists.
  if (auto made = messages_->create({}); !made) return failed(made.error());
  // A profile that persists, under the application's identifier.
  profile_ = known_folder(FOLDERID_LocalAppData) + L"\\" + to_utf16(host.app_identifier());
  auto environment = make_environment(*loader_, profile_);
  if (!environment) return failed(environment.error());
  environment_ = std::move(environment.value());

  host_ = &host;
  short_name_ = app_short_name(host.app_identifier());
  // Made after short_name_ is set, so Downloads receives a non-empty origin.
  downloads_ = std::make_unique<Downloads>(local_origin());
  // LoadIconW may return null here; create_window then falls back to the window icon.
  program_icon_ = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIcon));
  return {};
}

int Win32Backend::run() {
  // Without a completed init there is nothing to run.
  if (!host_) return kFatalExitCode;
  // A quit that came before run, such as a failed web view, returns its code without entering the
  // loop.
  if (quit_requested_) return exit_code_;
  running_ = true;
  // Posted so that on_ready runs inside the loop that follows.
  post([this] {
    if (host_) host_->on_ready();
  });
  MSG message;
  // The loop ends on WM_QUIT (0), on an error (-1), or when a dispatched message has set
  // quit_requested_.
  while (!quit_requested_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  running_ = false;
  // A download still coming would leave its partial file behind.
  if (downloads_) downloads_->cancel_all();
  return exit_code_;
}

void Win32Backend::quit(int exit_code) {
  exit_code_ = exit_code;
  quit_requested_ = true;
  // PostQuitMessage is called only while the loop runs; otherwise the flag alone makes run return
  // at once.
  if (running_) ::PostQuitMessage(exit_code);
}

Result<std::unique_ptr<PlatformWindow>> Win32Backend::create_window(const WindowOptions& options,
                                                                    const std::optional<Image>& icon,
                                                                    const WebviewSetup& webview) {
  if (!environment_) return fail("the backend is not initialised");
  // The icon is made from the first image given and reused by every later window; the destructor
  // destroys it.
  if (icon && !window_icon_) window_icon_ = icon_from_image(*icon);
  auto window = std::make_unique<AppWindow>(static_cast<WindowOwner&>(*this), options, webview);
  // The second icon prefers the executable's own icon and falls back to the one made from the
  // image.
  if (auto created = window->create(window_icon_, program_icon_ ? program_icon_ : window_icon_); !created) {
    return Error{created.error()};
  }
  // The web view needs the native window's handle, so it is made only after create succeeds.
  make_web_view(*window);
  return std::unique_ptr<PlatformWindow>(std::move(window));
}

void Win32Backend::make_web_view(AppWindow& window, const std::string& first_html) {
  auto view = std::make_unique<WebView>(static_cast<WebViewOwner&>(*this), environment_.get(), window.hwnd(),
                                        window.label(), window.web_view_setup(), web_view_options(window.options()));
  if (!first_html.empty()) view->show_html(first_html);
  // A window that already has a view gets it replaced; a new window gets its first.
  if (window.web_view()) window.replace_web_view(std::move(view));
  else window.attach(std::move(view));
}

AppWindow* Win32Backend::find(std::string_view label) const {
  // The cast depends on every window the host holds having been made here as an AppWindow.
  return static_cast<AppWindow*>(host_ ? host_->window(label) : nullptr);
}

Result<std::unique_ptr<PlatformTray>> Win32Backend::create_tray(const TraySpec& spec, TrayHandlers handlers) {
  if (!messages_) return fail("the backend is not initialised");
  auto tray = std::make_unique<TrayIcon>(spec, std::move(handlers), notify_);
  if (auto made = tray->create(); !made) return Error{made.error()};
  // Refused while the notification area is not up yet (at log-on): added
  // when the shell says it has started.
  if (auto added = tray->add(); !added) ::OutputDebugStringW(to_utf16(added.error()).c_str());
  return std::unique_ptr<PlatformTray>(std::move(tray));
}

Result<void> Win32Backend::open_external(std::string_view url) {
  const std::string link(url);
  // Only these schemes are handed to the shell.
  if (!is_external_link(link)) return fail("only http, https and mailto links are opened outside");
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", to_utf16(link).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW returns a value above 32 on success; anything lower is an error code.
  if (result <= 32) return fail("cannot open " + link + ": " + error_text(static_cast<unsigned long>(result)));
  return {};
}

void Win32Backend::page_message(const std::string&, PageMessage message, Reply reply) {
  // After detach the page's call is still answered, with a failure.
  if (!host_) return reply(false, Json("the application has ended"));
  host_->on_page_message(std::move(message), std::move(reply));
}

AssetResponse Win32Backend::asset_request(const AssetRequest& request) {
  if (host_) return host_->on_asset_request(request);
  AssetResponse ended;
  // With no host left, every asset request is answered with status 500.
  ended.status = 500;
  return ended;
}

void Win32Backend::page_started(const std::string& label) {
  AppWindow* window = find(label);
  WebView* view = window ? window->web_view() : nullptr;
  // The window's recovery hears of a start only for a page on the local origin that is not an
  // error page.
  if (view && !view->error_page() && view->page_origin() == local_origin()) window->recovery().page_started();
  if (host_) host_->on_page_started(label);
}

void Win32Backend::open_external_link(const std::string& url) {
  if (auto opened = open_external(url); !opened) ::OutputDebugStringW(to_utf16(opened.error()).c_str());
}

void Win32Backend::web_view_created(const std::string& label, ICoreWebView2* view) {
  // Every new core web view is attached to the one Downloads made in init.
  downloads_->attach(view);
  if (AppWindow* window = find(label)) window->web_view_ready();
}

void Win32Backend::web_view_failed(const std::string& label, const std::string& why) {
  // Inside the running loop, as a window that cannot be made is: the start fails.
  const std::string message = "Failed to setup app: window " + label + ": " + why;
  if (host_) announce_fatal(host_->app_name(), message);
  report_fatal(message);
  // quit with the fatal code: before run, run returns it at once; inside the loop, the loop ends.
  quit(kFatalExitCode);
}

void Win32Backend::web_content_ended(const std::string& label, ContentEnd end) {
  // Not from inside the web view's own event: the web view may be replaced.
  post([this, label, end] {
    AppWindow* window = find(label);
    if (!host_ || !window || !window->web_view()) return;
    const PageRecovery::Step step = window->recovery().ended();
    // None: the recovery asks for nothing.
    if (step == PageRecovery::Step::None) return;
    // ShowStopped gives a stopped page to show; any other step leaves html empty, which means a
    // plain reload.
    const std::string html = step == PageRecovery::Step::ShowStopped
                                 ? stopped_page_html(host_->app_name(), window->web_view_setup().url)
                                 : std::string();
    // The browser process is gone, and with it the environment every view shares, so a new one is
    // made first.
    if (end == ContentEnd::BrowserProcess) return renew_environment(label, html);
    if (html.empty()) window->web_view()->reload();
    else window->web_view()->show_html(html);
  });
}

void Win32Backend::renew_environment(const std::string& label, const std::string& first_html) {
  AppWindow* window = find(label);
  // Another window's failure has made the environment again already.
  if (window->web_view()->environment() != environment_.get()) {
    return make_web_view(*window, first_html);
  }
  // Keyed by label, so a second failure of the same window keeps only the latest first page.
  awaiting_environment_[label] = first_html;
  // Only one environment is started at a time; any later window just joins the map.
  if (renewing_) return;
  renewing_ = true;
  // alive_ is released with the backend, so a callback that arrives after destruction sees the
  // weak pointer expired and does nothing.
  start_environment(*loader_, profile_, [this, alive = std::weak_ptr<bool>(alive_)](
                                            Result<Com<ICoreWebView2Environment>> made) {
    if (alive.expired()) return;
    renewing_ = false;
    // The map is emptied before any view is made, so a failure from here on starts a fresh round.
    auto waiting = std::exchange(awaiting_environment_, {});
    if (!made) {
      // Only the first waiting window in label order is reported, and that report quits the
      // application.
      if (!waiting.empty()) web_view_failed(waiting.begin()->first, made.error());
      return;
    }
    environment_ = std::move(made.value());
    for (const auto& [name, html] : waiting) {
      // A window closed while it waited is no longer found and is skipped.
      if (AppWindow* w = find(name)) make_web_view(*w, html);
    }
  });
}

}  // namespace weft::win32

namespace weft {

// The factory that gives the platform-neutral code this backend.
std::unique_ptr<Backend> make_platform_backend() { return std::make_unique<win32::Win32Backend>(); }

}  // namespace weft
