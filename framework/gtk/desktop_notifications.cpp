#include "gtk/desktop_notifications.hpp"

#include <memory>
#include <string_view>
#include <vector>

#include "gtk/local_scripts.hpp"
#include "gtk/web_features.hpp"
#include "page_scripts.hpp"  // generated from silent_notifications.js

namespace weft::gtk {
namespace {

// The page's silent flag, marked in the tag by silent_notifications.js: before
// the page's tag, or before a number of the page's own in place of no tag.
constexpr std::string_view kSilentMark = "\xE2\x81\xA3silent\xE2\x81\xA3";  // U+2063 around "silent"
constexpr std::string_view kSilentUntaggedMark = "\xE2\x81\xA3silent untagged\xE2\x81\xA3";

struct ViewLink {
  DesktopNotifications* notifications;
  std::string label;
};

std::string window_title(WebKitWebView* view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  const char* title = GTK_IS_WINDOW(top) ? gtk_window_get_title(GTK_WINDOW(top)) : nullptr;
  return title ? title : "";
}

}  // namespace

// One notification on its way to the service.
struct DesktopNotifications::Request {
  WebKitNotification* notification;  // a reference of its own
  std::string label;
  std::string tag;
  guint32 replaces;
  bool closed = false;  // by the page, before the service answered
  gulong closed_handler = 0;

  Request(WebKitNotification* n, std::string l, std::string t, guint32 r)
      : notification(WEBKIT_NOTIFICATION(g_object_ref(n))), label(std::move(l)), tag(std::move(t)), replaces(r) {
    closed_handler = g_signal_connect(notification, "closed", G_CALLBACK(+[](WebKitNotification*, gpointer self) {
                                        static_cast<Request*>(self)->closed = true;
                                      }),
                                      this);
  }
  ~Request() {
    g_signal_handler_disconnect(notification, closed_handler);
    g_object_unref(notification);
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
};

DesktopNotifications::DesktopNotifications(NotificationService& service, BringBack bring_back)
    : service_(service), bring_back_(std::move(bring_back)) {}

DesktopNotifications::~DesktopNotifications() {
  if (closing_source_) g_source_remove(closing_source_);
  while (!shown_.empty()) {
    service_.forget(shown_.begin()->first);
    release(shown_.begin()->first);
  }
}

void DesktopNotifications::attach(WebKitWebView* view, const std::string& label, const std::string& local_origin) {
  if (!service_.available()) {
    set_web_feature(webkit_web_view_get_settings(view), "Notifications", false);
    return;
  }
  add_local_script(view, local_origin, page_scripts::silent_notifications);
  auto* link = new ViewLink{this, label};
  g_object_set_data_full(G_OBJECT(view), "weft-notifications", link,
                         [](gpointer p) { delete static_cast<ViewLink*>(p); });
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show), link);
}

gboolean DesktopNotifications::on_show(WebKitWebView* view, WebKitNotification* notification, gpointer data) {
  auto* link = static_cast<ViewLink*>(data);
  link->notifications->show(view, notification, link->label);
  return TRUE;
}

void DesktopNotifications::show(WebKitWebView* view, WebKitNotification* notification, const std::string& label) {
  std::string tag = webkit_notification_get_tag(notification) ? webkit_notification_get_tag(notification) : "";
  bool silent = true;
  if (tag.rfind(kSilentMark, 0) == 0) {
    tag.erase(0, kSilentMark.size());
  } else if (tag.rfind(kSilentUntaggedMark, 0) == 0) {
    tag.clear();
  } else {
    silent = false;
  }
  // WebKit closes a shown notification with the same tag just before it
  // shows the new one: that one is replaced instead of closed.
  guint32 replaces = 0;
  for (auto& [id, entry] : shown_) {
    if (tag.empty() || entry.tag != tag) continue;
    replaces = id;
    entry.closing = false;
  }
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  NotificationService::Message message{window_title(view), title ? title : "", body ? body : "", "", silent};
  auto request = std::make_shared<Request>(notification, label, tag, replaces);
  service_.notify(message, replaces, this, [this, request](guint32 id) { shown(*request, id); });
}

void DesktopNotifications::shown(const Request& request, guint32 id) {
  // A server that showed a new one beside the old: the old one goes.
  if (request.replaces && request.replaces != id && shown_.count(request.replaces)) {
    service_.close(request.replaces);
    release(request.replaces);
  }
  if (!id) return;
  release(id);  // the one it replaced
  if (request.closed) {
    service_.close(id);
    return;
  }
  Shown entry{WEBKIT_NOTIFICATION(g_object_ref(request.notification)), request.label, request.tag, 0};
  entry.closed_handler = g_signal_connect(entry.notification, "closed", G_CALLBACK(on_page_closed), this);
  shown_[id] = std::move(entry);
}

void DesktopNotifications::on_page_closed(WebKitNotification* notification, gpointer self) {
  auto* notifications = static_cast<DesktopNotifications*>(self);
  for (auto& [id, entry] : notifications->shown_) {
    if (entry.notification != notification) continue;
    // Not at once: a new notification with its tag may be on its way to take its place.
    entry.closing = true;
    if (!notifications->closing_source_) {
      notifications->closing_source_ = g_idle_add(
          [](gpointer self) {
            static_cast<DesktopNotifications*>(self)->close_pending();
            return G_SOURCE_REMOVE;
          },
          notifications);
    }
    return;
  }
}

void DesktopNotifications::close_pending() {
  closing_source_ = 0;
  std::vector<guint32> closing;
  for (const auto& [id, entry] : shown_) {
    if (entry.closing) closing.push_back(id);
  }
  for (guint32 id : closing) {
    service_.close(id);
    release(id);
  }
}

void DesktopNotifications::clicked(guint32 id) {
  auto it = shown_.find(id);
  if (it == shown_.end()) return;
  const std::string label = it->second.label;
  WebKitNotification* notification = WEBKIT_NOTIFICATION(g_object_ref(it->second.notification));
  // The window first: the page's handler may move its focus.
  bring_back_(label);
  webkit_notification_clicked(notification);
  g_object_unref(notification);
}

void DesktopNotifications::gone(guint32 id) { release(id); }

void DesktopNotifications::release(guint32 id) {
  auto it = shown_.find(id);
  if (it == shown_.end()) return;
  g_signal_handler_disconnect(it->second.notification, it->second.closed_handler);
  g_object_unref(it->second.notification);
  shown_.erase(it);
}

}  // namespace weft::gtk
