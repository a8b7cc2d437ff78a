#include "gtk/desktop_notifications.hpp"

#include "gtk/local_scripts.hpp"
#include "gtk/web_features.hpp"
#include "page_scripts.hpp"  // generated from silent_notifications.js

namespace weft::gtk {
namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// The page's silent flag, marked in the tag by silent_notifications.js.
constexpr const char* kSilentMark = "\xE2\x81\xA3silent\xE2\x81\xA3";  // U+2063 around "silent"

struct ViewLink {
  DesktopNotifications* notifications;
  std::string label;
};

bool service_present(GDBusConnection* bus) {
  auto ask = [bus](const char* method, GVariant* args) {
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  };
  bool present = false;
  if (GVariant* owned = ask("NameHasOwner", g_variant_new("(s)", kName))) {
    g_variant_get(owned, "(b)", &present);
    g_variant_unref(owned);
  }
  if (GVariant* names = present ? nullptr : ask("ListActivatableNames", nullptr)) {
    GVariantIter* iter = nullptr;
    const char* name = nullptr;
    g_variant_get(names, "(as)", &iter);
    while (!present && g_variant_iter_next(iter, "&s", &name)) present = g_str_equal(name, kName);
    g_variant_iter_free(iter);
    g_variant_unref(names);
  }
  return present;
}

std::string window_title(WebKitWebView* view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  const char* title = GTK_IS_WINDOW(top) ? gtk_window_get_title(GTK_WINDOW(top)) : nullptr;
  return title ? title : "";
}

}  // namespace

struct DesktopNotifications::Request {
  DesktopNotifications* owner;
  WebKitNotification* notification;  // a reference of its own
  std::string label;
  std::string tag;
};

DesktopNotifications::DesktopNotifications(BringBack bring_back) : bring_back_(std::move(bring_back)) {
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  available_ = bus_ && service_present(bus_);
  if (!available_) return;
  cancellable_ = g_cancellable_new();
  subscription_ = g_dbus_connection_signal_subscribe(bus_, kName, kName, nullptr, kPath, nullptr,
                                                     G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
}

DesktopNotifications::~DesktopNotifications() {
  if (cancellable_) {
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
  }
  if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
  while (!shown_.empty()) forget(shown_.begin()->first);
  if (bus_) g_object_unref(bus_);
}

void DesktopNotifications::attach(WebKitWebView* view, const std::string& label, const std::string& local_origin) {
  if (!available_) {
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
  const bool silent = tag.rfind(kSilentMark, 0) == 0;
  if (silent) tag.erase(0, std::string_view(kSilentMark).size());
  guint32 replaces = 0;
  for (const auto& [id, entry] : shown_) {
    if (!tag.empty() && entry.tag == tag) replaces = id;
  }
  GVariantBuilder actions, hints;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", "default");
  g_variant_builder_add(&actions, "s", "");
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(silent));
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  auto* request = new Request{this, WEBKIT_NOTIFICATION(g_object_ref(notification)), label, tag};
  g_dbus_connection_call(bus_, kName, kPath, kName, "Notify",
                         g_variant_new("(susssasa{sv}i)", window_title(view).c_str(), replaces, "", title ? title : "",
                                       body ? body : "", &actions, &hints, -1),
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_, on_shown, request);
}

void DesktopNotifications::on_shown(GObject* bus, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<Request*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply) {
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    request->owner->shown(*request, id);
  } else if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_warning("the notification was not shown: %s", error->message);
  }
  g_clear_error(&error);
  g_object_unref(request->notification);
  delete request;
}

void DesktopNotifications::shown(Request& request, guint32 id) {
  forget(id);  // the one it replaced
  Shown entry{WEBKIT_NOTIFICATION(g_object_ref(request.notification)), request.label, request.tag, 0};
  entry.closed_handler = g_signal_connect(entry.notification, "closed", G_CALLBACK(on_page_closed), this);
  shown_[id] = std::move(entry);
}

void DesktopNotifications::on_page_closed(WebKitNotification* notification, gpointer self) {
  auto* notifications = static_cast<DesktopNotifications*>(self);
  for (const auto& [id, entry] : notifications->shown_) {
    if (entry.notification != notification) continue;
    g_dbus_connection_call(notifications->bus_, kName, kPath, kName, "CloseNotification", g_variant_new("(u)", id),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    notifications->forget(id);
    return;
  }
}

void DesktopNotifications::on_signal(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                                     GVariant* parameters, gpointer self) {
  auto* notifications = static_cast<DesktopNotifications*>(self);
  guint32 id = 0;
  if (g_str_equal(signal, "ActionInvoked") && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    const char* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    if (g_str_equal(action, "default")) notifications->clicked(id);
  } else if (g_str_equal(signal, "NotificationClosed") && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    g_variant_get(parameters, "(uu)", &id, nullptr);
    notifications->forget(id);
  }
}

void DesktopNotifications::clicked(guint32 id) {
  auto it = shown_.find(id);
  if (it == shown_.end()) return;
  const std::string label = it->second.label;
  // The window first: the page's handler may move its focus.
  bring_back_(label);
  webkit_notification_clicked(it->second.notification);
}

void DesktopNotifications::forget(guint32 id) {
  auto it = shown_.find(id);
  if (it == shown_.end()) return;
  g_signal_handler_disconnect(it->second.notification, it->second.closed_handler);
  g_object_unref(it->second.notification);
  shown_.erase(it);
}

}  // namespace weft::gtk
