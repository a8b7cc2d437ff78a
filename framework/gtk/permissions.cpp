#include "gtk/permissions.hpp"

#include "gtk/uri_origin.hpp"

namespace weft::gtk {
namespace {

// A request does not say which frame made it. The main frame always shows
// the local page (navigation_policy.hpp); a frame of another origin inside it
// is refused by WebKit before it gets here, since the page delegates no
// capture, clipboard or notification feature to frames.
bool from_local_page(WebKitWebView* view, const PermissionPolicy& policy) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri && uri_origin(uri) == policy.local_origin;
}

bool allowed(WebKitWebView* view, WebKitPermissionRequest* request, const PermissionPolicy& policy) {
  if (!from_local_page(view, policy)) return false;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) || WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request) ||
      WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
    return true;
  }
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) && policy.notifications) {
    if (policy.notifications_granted) policy.notifications_granted();
    return true;
  }
  return false;
}

gboolean on_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  if (allowed(view, request, *static_cast<const PermissionPolicy*>(data))) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

}  // namespace

void decide_permissions(WebKitWebView* view, const PermissionPolicy* policy) {
  g_signal_connect(view, "permission-request", G_CALLBACK(on_request), const_cast<PermissionPolicy*>(policy));
}

}  // namespace weft::gtk
