/*
 * Implements the backend on GTK. init opens the display, derives the short name that forms the
 * local origin, and builds the web context and the shared web services; run then spins the GTK
 * main loop until quit ends it. Work from any thread reaches the main loop through idle callbacks,
 * and post_while_alive drops a task once the alive_ token is gone. Page invocations are taken only
 * from the local origin, parsed, and answered through a Reply that sends at most once and always
 * on the main thread.
 */
#include "gtk/gtk_backend.hpp"

#include <atomic>

#include "gtk/launch_app.hpp"
#include "gtk/pixbuf.hpp"
#include "gtk/unhonoured_keys.hpp"
#include "gtk/uri_origin.hpp"
#include "weft/identity.hpp"
#include "weft/page_bridge.hpp"

namespace weft::gtk {
namespace {

// True only on the thread that owns the default main context, the one that runs gtk_main.
bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

void run_on_main(std::function<void()> task) {
  // The task is moved to the heap and freed by the destroy notify, whether it ran or its source
  // was removed before running.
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
    // When the slot dies off the main thread, the reply is moved into a task posted to the main
    // thread, so that its last reference drops there. On the main thread the member is released as
    // usual.
    if (!on_main_thread()) run_on_main([r = std::move(reply)]() mutable { r.reset(); });
  }
};

}  // namespace

GtkBackend::GtkBackend() = default;

GtkBackend::~GtkBackend() {
  // The host pointers are cleared first, so that a late callback here or through the scheme target
  // finds no host.
  detach();
  // Resetting alive_ expires every weak copy, so tasks from post_while_alive that have not run yet
  // do nothing.
  alive_.reset();
  // The services go before the context they were built on, and the context is unreffed last.
  services_.reset();
  if (context_) g_object_unref(context_);
}

void GtkBackend::detach() {
  host_ = nullptr;
  // The scheme target is shared with the web context, so clearing its host stops scheme requests
  // from reaching a host that is gone.
  scheme_target_->host = nullptr;
}

std::string GtkBackend::local_origin() const { return short_name_.empty() ? "" : short_name_ + "://localhost"; }

std::string GtkBackend::page_transport_js() const { return gtk::page_transport_js(); }

Result<void> GtkBackend::init(BackendHost& host) {
  // gtk_init_check reports a missing display as false instead of ending the process.
  if (!gtk_init_check(nullptr, nullptr)) {
    return fail("no display could be opened: a graphical session is needed (is DISPLAY or WAYLAND_DISPLAY set?)");
  }
  host_ = &host;
  short_name_ = app_short_name(host.app_identifier());
  app_name_ = host.app_name();
  scheme_target_->host = host_;
  context_ = make_web_context({short_name_, short_name_, scheme_target_});
  services_ = std::make_unique<WebServices>(context_, local_origin(), host.app_name(),
                                            [this](const std::string& label) { bring_back(label); });
  return {};
}

int GtkBackend::run() {
  // Without a successful init there is no host, so run returns at once.
  if (!host_) return 101;
  // A quit asked for before run ends it at once with that code, because the loop never starts.
  if (quit_requested_) return exit_code_;
  running_ = true;
  // on_ready is posted rather than called, so it runs inside the started main loop. It is dropped
  // if the backend is destroyed first.
  post_while_alive([this] {
    if (host_) host_->on_ready();
  });
  gtk_main();
  running_ = false;
  // The services are told that the program is quitting only after the loop has ended.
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
  // gtk_main_quit is called only while the loop runs. Before that, quit_requested_ makes run
  // return at once.
  if (running_ && gtk_main_level() > 0) gtk_main_quit();
}

WindowTraits GtkBackend::window_traits() const { return {kUnhonouredKeys, true}; }

void GtkBackend::warn(const std::string& message) { g_warning("%s", message.c_str()); }

Result<std::unique_ptr<PlatformWindow>> GtkBackend::create_window(const WindowOptions& options,
                                                                  const std::optional<Image>& icon,
                                                                  const WebviewSetup& webview) {
  if (!context_) return fail("the backend is not initialised");
  GdkPixbuf* pixbuf = icon ? pixbuf_from_image(*icon) : nullptr;
  if (icon) services_->set_icon(*icon);  // the application's default icon
  auto window = std::make_unique<AppWindow>(static_cast<WindowOwner&>(*this), context_, options, pixbuf, webview);
  // The reference taken by this function is dropped once the window is built.
  if (pixbuf) g_object_unref(pixbuf);
  return std::unique_ptr<PlatformWindow>(std::move(window));
}

Result<std::unique_ptr<PlatformTray>> GtkBackend::create_tray(const TraySpec& spec, TrayHandlers handlers) {
  if (!context_) return fail("the backend is not initialised");
  return std::unique_ptr<PlatformTray>(std::make_unique<TrayIcon>(spec, std::move(handlers)));
}

Result<void> GtkBackend::open_external(std::string_view url) {
  const std::string uri(url);
  // Only links that pass is_external_link reach the desktop's default handler.
  if (!is_external_link(uri)) return fail("only http, https and mailto links are opened outside");
  // The scheme chooses the handler: "mailto" for a mailto: link, "https" for an https one.
  char* scheme = g_uri_parse_scheme(uri.c_str());
  GAppInfo* app = g_app_info_get_default_for_uri_scheme(scheme);
  g_free(scheme);
  if (!app) return fail("no application is set to open " + uri);
  auto launched = launch_app(app, uri);
  g_object_unref(app);
  return launched;
}

void GtkBackend::window_event(const std::string& label, WindowEventData& event) {
  if (host_) host_->on_window_event(label, event);
}

void GtkBackend::page_invocation(const std::string& label, const std::string& origin, std::string text,
                                 std::shared_ptr<ScriptReply> reply) {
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
  // Here a window and its web view go by the same label.
  page.window_label = label;
  page.webview_label = label;
  page.origin = origin;
  host_->on_page_message(std::move(page), make_reply(std::move(reply)));
}

Reply GtkBackend::make_reply(std::shared_ptr<ScriptReply> reply) {
  auto slot = std::make_shared<ReplySlot>();
  slot->reply = std::move(reply);
  return [slot](bool ok, Json value) {
    // exchange lets the first call win, whichever thread it comes from; every later call does
    // nothing.
    if (slot->used.exchange(true)) return;
    if (on_main_thread()) {
      slot->reply->send(ok, value);
    } else {
      // The value is moved into the task, and the task holds its own share of the reply, so the
      // send happens on the main thread even if the slot is gone by then.
      run_on_main([r = slot->reply, ok, v = std::move(value)] { r->send(ok, v); });
    }
  };
}

void GtkBackend::page_started(const std::string& label) {
  if (host_) host_->on_page_started(label);
}

void GtkBackend::web_view_created(const std::string& label, WebKitWebView* view) { services_->attach(view, label); }

void GtkBackend::bring_back(const std::string& label) {
  // A label with no window does nothing. The results of show, unminimize and focus are ignored, so
  // one failing does not stop the next.
  if (PlatformWindow* window = host_ ? host_->window(label) : nullptr) {
    (void)window->show();
    (void)window->unminimize();
    (void)window->focus();
  }
}

void GtkBackend::open_external_link(const std::string& uri) {
  // A link that cannot be opened only logs a warning.
  if (auto opened = open_external(uri); !opened) g_warning("%s", opened.error().c_str());
}

}  // namespace weft::gtk

namespace weft {

std::unique_ptr<Backend> make_platform_backend() { return std::make_unique<gtk::GtkBackend>(); }

}  // namespace weft
