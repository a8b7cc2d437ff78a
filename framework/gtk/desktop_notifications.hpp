#pragma once
// The page's notifications, shown by the desktop's notification service. A
// notification with the tag of one that is showing replaces it in place; a
// click on one runs the page's click handler and brings its window back,
// from the tray too. Where the desktop has no such service the page has no
// Notification at all, so it sees notifications as unsupported rather than
// granted.
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>

#include "gtk/notification_service.hpp"

namespace weft::gtk {

class DesktopNotifications : private NotificationClient {
 public:
  // Shows, restores and focuses the window with that label.
  using BringBack = std::function<void(const std::string& label)>;

  DesktopNotifications(NotificationService& service, BringBack bring_back);
  ~DesktopNotifications() override;
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  // Before the view's first load: its notifications go to the service.
  void attach(WebKitWebView* view, const std::string& label, const std::string& local_origin);

 private:
  struct Shown {
    WebKitNotification* notification = nullptr;
    std::string label;
    std::string tag;
    gulong closed_handler = 0;
    bool closing = false;  // the page closed it; the service is told soon
  };
  struct Request;

  static gboolean on_show(WebKitWebView* view, WebKitNotification* notification, gpointer link);
  static void on_page_closed(WebKitNotification* notification, gpointer self);

  void show(WebKitWebView* view, WebKitNotification* notification, const std::string& label);
  void shown(const Request& request, guint32 id);
  void close_pending();
  void clicked(guint32 id) override;
  void gone(guint32 id) override;
  void release(guint32 id);

  NotificationService& service_;
  BringBack bring_back_;
  std::map<guint32, Shown> shown_;  // by the service's id
  guint closing_source_ = 0;
};

}  // namespace weft::gtk
