/*
 * Sets up, once per web context, the services our web views share, and hooks each view into them.
 * The constructor gives one notification service to both desktop notifications and downloads, and
 * lets the permission policy trigger the notification grant. attach then applies every per-view
 * setting and handler to one view.
 */
#include "gtk/web_services.hpp"

#include "gtk/background_running.hpp"
#include "gtk/clipboard_paste.hpp"
#include "gtk/context_menu.hpp"
#include "gtk/local_media.hpp"
#include "gtk/media_settings.hpp"
#include "gtk/page_tooltips.hpp"

namespace weft::gtk {

// The initialisers read local_origin_ and service_ after those are built. This works only because
// both are declared before the members that use them.
WebServices::WebServices(WebKitWebContext* context, std::string local_origin, std::string app_name,
                         DesktopNotifications::BringBack bring_back)
    : local_origin_(std::move(local_origin)),
      grant_(context, local_origin_),
      notifications_(service_, std::move(bring_back)),
      downloads_(context, local_origin_, service_, std::move(app_name)) {
  permissions_.local_origin = local_origin_;
  permissions_.notifications = service_.available();
  permissions_.notifications_granted = [this] { grant_.grant(); };
}

void WebServices::attach(WebKitWebView* view, const std::string& label) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  apply_media_settings(settings);
  play_local_media(view, local_origin_);
  keep_running_when_hidden(settings);
  suppress_context_menu(view);
  paste_clipboard_files(view, local_origin_);
  follow_page_tooltips(view, local_origin_);
  decide_permissions(view, &permissions_);
  notifications_.attach(view, label, local_origin_);
}

}  // namespace weft::gtk
