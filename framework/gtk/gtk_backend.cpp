#include "gtk/gtk_backend.hpp"

#include <algorithm>
#include <atomic>

#include "gtk/launch_app.hpp"
#include "gtk/pixbuf.hpp"
#include "gtk/unhonoured_keys.hpp"
#include "gtk/uri_origin.hpp"
#include "weft/identity.hpp"
#include "weft/page_bridge.hpp"

namespace weft::gtk {
namespace {

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

void run_on_main(std::function<void()> task) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer p) {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)), [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

// Shared by every copy of one Reply: answers once, and lets go of the
// script reply on the main thread only, whichever thread drops the last copy.
struct ReplySlot {
  std::shared_ptr<ScriptReply> reply;
  std::atomic<bool> used{false};
  ~ReplySlot() {
    if (!on_main_thread()) run_on_main([r = std::move(reply)]() mutable { r.reset(); });
  }
};

}  // namespace

GtkBackend::GtkBackend() = default;

GtkBackend::~GtkBackend() {
  detach();  // windows destroyed now report to nobody
  scheme_target_->window_of = nullptr;
  alive_.reset();
  trays_.clear();
  windows_.clear();
  services_.reset();
  if (context_) g_object_unref(context_);
}

void GtkBackend::detach() {
  host_ = nullptr;
  scheme_target_->host = nullptr;
}

std::string GtkBackend::local_origin() const { return short_name_.empty() ? "" : short_name_ + "://localhost"; }

std::string GtkBackend::page_transport_js() const { return gtk::page_transport_js(); }

Result<void> GtkBackend::init(BackendHost& host) {
  if (!gtk_init_check(nullptr, nullptr)) {
    return fail("no display could be opened: a graphical session is needed (is DISPLAY or WAYLAND_DISPLAY set?)");
  }
  host_ = &host;
  short_name_ = app_short_name(host.app_identifier());
  app_name_ = host.app_name();
  scheme_target_->host = host_;
  scheme_target_->window_of = [this](WebKitWebView* view) {
    for (const auto& [label, window] : windows_) {
      if (window->web_view() == view) return label;
    }
    return std::string();
  };
  context_ = make_web_context({short_name_, short_name_, scheme_target_});
  services_ = std::make_unique<WebServices>(context_, local_origin(), host.app_name(),
                                            [this](const std::string& label) { bring_back(label); });
  return {};
}

int GtkBackend::run() {
  if (!host_) return 101;
  if (quit_requested_) return exit_code_;
  running_ = true;
  post_while_alive([this] {
    if (host_) host_->on_ready();
  });
  gtk_main();
  running_ = false;
  services_->quitting();
  return exit_code_;
}

void GtkBackend::post(std::function<void()> task) { run_on_main(std::move(task)); }

void GtkBackend::post_while_alive(std::function<void()> task) {
  run_on_main([alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
    if (!alive.expired()) task();
  });
}

void GtkBackend::quit(int exit_code) {
  exit_code_ = exit_code;
  quit_requested_ = true;
  if (running_ && gtk_main_level() > 0) gtk_main_quit();
}

Result<void> GtkBackend::create_window(const WindowOptions& options, const std::optional<Image>& icon,
                                       const WebviewSetup& webview) {
  if (!context_) return fail("the backend is not initialised");
  if (find(options.label)) return fail("a window with the label " + options.label + " already exists");
  GdkPixbuf* pixbuf = icon ? pixbuf_from_image(*icon) : nullptr;
  if (icon) services_->set_icon(*icon);  // the application's default icon
  windows_[options.label] = std::make_unique<AppWindow>(static_cast<WindowOwner&>(*this), context_, options, pixbuf, webview);
  if (pixbuf) g_object_unref(pixbuf);
  return {};
}

AppWindow* GtkBackend::find(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

Result<AppWindow*> GtkBackend::live(std::string_view label) const {
  AppWindow* window = find(label);
  if (!window || !window->alive()) return fail("no window with the label " + std::string(label));
  return window;
}

Result<void> GtkBackend::with_window(std::string_view label, void (AppWindow::*action)()) {
  auto found = live(label);
  if (!found) return fail(found.error());
  (found.value()->*action)();
  return {};
}

Result<void> GtkBackend::show(std::string_view label) { return with_window(label, &AppWindow::show); }
Result<void> GtkBackend::hide(std::string_view label) {
  return with_window(label, tray_shown() ? &AppWindow::hide : &AppWindow::minimize);
}

void GtkBackend::reveal_hidden_windows() {
  for (const auto& [label, window] : windows_) {
    if (!window->alive() || !window->hidden()) continue;
    window->minimize();
    window->show();
  }
}

bool GtkBackend::tray_shown() const {
  return std::any_of(trays_.begin(), trays_.end(), [](const auto& tray) { return tray.second->shown(); });
}
Result<void> GtkBackend::minimize(std::string_view label) { return with_window(label, &AppWindow::minimize); }
Result<void> GtkBackend::unminimize(std::string_view label) { return with_window(label, &AppWindow::unminimize); }
Result<void> GtkBackend::set_focus(std::string_view label) { return with_window(label, &AppWindow::focus); }
Result<void> GtkBackend::maximize(std::string_view label) { return with_window(label, &AppWindow::maximize); }
Result<void> GtkBackend::unmaximize(std::string_view label) { return with_window(label, &AppWindow::unmaximize); }
Result<void> GtkBackend::close(std::string_view label) { return with_window(label, &AppWindow::request_close); }

Result<void> GtkBackend::start_dragging(std::string_view label) {
  auto found = live(label);
  if (!found) return fail(found.error());
  return found.value()->start_dragging();
}

Result<WindowState> GtkBackend::window_state(std::string_view label) const {
  auto found = live(label);
  if (!found) return fail(found.error());
  return found.value()->state();
}

Result<void> GtkBackend::eval(std::string_view label, std::string script) {
  auto found = live(label);
  if (!found) return fail(found.error());
  // Events are for our own page only.
  if (found.value()->page_origin() != local_origin()) return fail("the window does not show the local page");
  found.value()->eval(script);
  return {};
}

Result<void> GtkBackend::create_tray(const TraySpec& spec) {
  if (!context_) return fail("the backend is not initialised");
  if (trays_.count(spec.id)) return fail("a tray icon with the id " + spec.id + " already exists");
  const std::string id = spec.id;
  TrayHandlers handlers{[this, id](const TrayIconEvent& event) {
                          if (host_) host_->on_tray_event(id, event);
                        },
                        [this](const std::string& item) {
                          if (host_) host_->on_menu_event(item);
                        },
                        [this] {
                          if (!tray_shown()) reveal_hidden_windows();
                        }};
  trays_[id] = std::make_unique<TrayIcon>(spec, std::move(handlers));
  return {};
}

Result<void> GtkBackend::remove_tray(std::string_view id) {
  auto it = trays_.find(id);
  if (it == trays_.end()) return fail("no tray icon with the id " + std::string(id));
  trays_.erase(it);
  return {};
}

Result<void> GtkBackend::open_external(std::string_view url) {
  const std::string uri(url);
  if (!is_external_link(uri)) return fail("only http, https and mailto links are opened outside");
  char* scheme = g_uri_parse_scheme(uri.c_str());
  GAppInfo* app = g_app_info_get_default_for_uri_scheme(scheme);
  g_free(scheme);
  if (!app) return fail("no application is set to open " + uri);
  auto launched = launch_app(app, uri);
  g_object_unref(app);
  return launched;
}

WebKitWebView* GtkBackend::web_view(std::string_view label) const {
  AppWindow* window = find(label);
  return window && window->alive() ? window->web_view() : nullptr;
}

void GtkBackend::window_event(const std::string& label, WindowEventData& event) {
  if (host_) host_->on_window_event(label, event);
  if (event.kind == WindowEventData::Kind::Destroyed) {
    post_while_alive([this, label] {
      if (AppWindow* window = find(label); window && !window->alive()) windows_.erase(label);
    });
  }
}

void GtkBackend::page_invocation(const std::string& label, std::string text, std::shared_ptr<ScriptReply> reply) {
  AppWindow* window = find(label);
  const std::string origin = window ? window->page_origin() : std::string();
  // Only our relay posts here, and it lives in local documents only; the
  // web view's own document is checked once more all the same.
  if (!host_ || origin != local_origin()) {
    reply->send(false, "invocations are taken from the local page only");
    return;
  }
  auto parsed = parse_page_message(text);
  if (!parsed) {
    reply->send(false, parsed.error());
    return;
  }
  PageMessage page = std::move(parsed.value());
  page.window_label = label;
  page.webview_label = label;
  page.origin = origin;
  host_->on_page_message(std::move(page), make_reply(std::move(reply)));
}

Reply GtkBackend::make_reply(std::shared_ptr<ScriptReply> reply) {
  auto slot = std::make_shared<ReplySlot>();
  slot->reply = std::move(reply);
  return [slot](bool ok, Json value) {
    if (slot->used.exchange(true)) return;
    if (on_main_thread()) {
      slot->reply->send(ok, value);
    } else {
      run_on_main([r = slot->reply, ok, v = std::move(value)] { r->send(ok, v); });
    }
  };
}

void GtkBackend::page_started(const std::string& label) {
  if (host_) host_->on_page_started(label);
}

void GtkBackend::web_view_created(const std::string& label, WebKitWebView* view) { services_->attach(view, label); }

void GtkBackend::bring_back(const std::string& label) {
  if (auto found = live(label)) {
    found.value()->show();
    found.value()->unminimize();
    found.value()->focus();
  }
}

void GtkBackend::open_external_link(const std::string& uri) {
  if (auto opened = open_external(uri); !opened) g_warning("%s", opened.error().c_str());
}

}  // namespace weft::gtk

namespace weft {

std::unique_ptr<Backend> make_platform_backend() { return std::make_unique<gtk::GtkBackend>(); }

}  // namespace weft
