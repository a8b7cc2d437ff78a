#pragma once
// The web view stays on the local origin: the main frame never shows a
// document of another origin and no second window opens; http, https and
// mailto links that the user opens go to the system's default handler
// instead. Frames inside the page load what they like: they are documents of
// their own origin, without a bridge.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace weft::gtk {

struct NavigationPolicy {
  std::string local_origin;
  std::function<void(const std::string& uri)> open_external;
  // The last navigation the user asked for. A navigation action does not say
  // which frame it is for; only its response does, so the decision to hand a
  // link to the system waits for that.
  std::string user_uri;
};

// policy must live as long as view.
void keep_navigation_local(WebKitWebView* view, NavigationPolicy* policy);

}  // namespace weft::gtk
