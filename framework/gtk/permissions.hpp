#pragma once
// What the web view's documents may use. The local page gets the microphone,
// the camera, screen capture, the device list, clipboard reads and (where the
// desktop shows notifications) notifications, without a prompt; every other
// origin, and every other kind of request, is refused.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace weft::gtk {

struct PermissionPolicy {
  std::string local_origin;
  bool notifications = false;  // the desktop has a notification service
  std::function<void()> notifications_granted;  // to keep the grant
};

// policy must live as long as view.
void decide_permissions(WebKitWebView* view, const PermissionPolicy* policy);

}  // namespace weft::gtk
