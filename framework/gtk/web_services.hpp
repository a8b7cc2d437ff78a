#pragma once
// The services a browser gives its pages by itself, given here to our web
// views: permissions, desktop notifications, downloads, the clipboard, no
// native context menu, sounds without a gesture and full pace while hidden.
#include <webkit2/webkit2.h>

#include <string>

#include "gtk/desktop_notifications.hpp"
#include "gtk/downloads.hpp"
#include "gtk/notification_service.hpp"
#include "gtk/notification_grant.hpp"
#include "gtk/permissions.hpp"

namespace weft::gtk {

class WebServices {
 public:
  // app_name: whose notifications the program's own are (downloads).
  WebServices(WebKitWebContext* context, std::string local_origin, std::string app_name,
              DesktopNotifications::BringBack bring_back);

  // Called once per web view of ours, before its first load.
  void attach(WebKitWebView* view, const std::string& label);
  // The program's icon, which every desktop notification carries.
  void set_icon(const Image& icon) { service_.set_icon(icon); }
  // The program is quitting: downloads under way end with it.
  void quitting() { downloads_.cancel_running(); }

 private:
  std::string local_origin_;
  NotificationGrant grant_;
  NotificationService service_;
  DesktopNotifications notifications_;
  Downloads downloads_;
  PermissionPolicy permissions_;
};

}  // namespace weft::gtk
