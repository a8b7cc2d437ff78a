#pragma once
// The page's notifications, shown by the desktop's notification service
// (org.freedesktop.Notifications on the session bus). A newer notification
// with the tag of a shown one replaces it; a click on one runs the page's
// click handler and brings its window back, from the tray too. Where the
// desktop has no such service the page has no Notification at all, so it
// sees notifications as unsupported rather than granted.
#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>

namespace weft::gtk {

class DesktopNotifications {
 public:
  // Shows, restores and focuses the window with that label.
  using BringBack = std::function<void(const std::string& label)>;

  explicit DesktopNotifications(BringBack bring_back);
  ~DesktopNotifications();
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  // Whether a notification service was there when the program started.
  bool available() const { return available_; }
  // Before the view's first load: its notifications go to the service.
  void attach(WebKitWebView* view, const std::string& label, const std::string& local_origin);

 private:
  struct Shown {
    WebKitNotification* notification = nullptr;
    std::string label;
    std::string tag;
    gulong closed_handler = 0;
  };
  struct Request;

  static gboolean on_show(WebKitWebView* view, WebKitNotification* notification, gpointer link);
  static void on_shown(GObject* bus, GAsyncResult* result, gpointer request);
  static void on_page_closed(WebKitNotification* notification, gpointer self);
  static void on_signal(GDBusConnection*, const char* sender, const char* path, const char* interface,
                        const char* signal, GVariant* parameters, gpointer self);

  void show(WebKitWebView* view, WebKitNotification* notification, const std::string& label);
  void shown(Request& request, guint32 id);
  void clicked(guint32 id);
  void forget(guint32 id);

  BringBack bring_back_;
  GDBusConnection* bus_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  bool available_ = false;
  guint subscription_ = 0;
  std::map<guint32, Shown> shown_;  // by the service's id
};

}  // namespace weft::gtk
