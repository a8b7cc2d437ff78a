#include "gtk/navigation_policy.hpp"

#include "gtk/uri_origin.hpp"

namespace weft::gtk {
namespace {

// A request the user made: a click on a link, or a script acting on a click.
bool by_user(WebKitNavigationAction* action) {
  return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
         webkit_navigation_action_is_user_gesture(action);
}

bool is_mailto(const std::string& uri) { return g_str_has_prefix(uri.c_str(), "mailto:"); }

gboolean decide_navigation(WebKitPolicyDecision* decision, bool new_window, NavigationPolicy& policy) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool user = by_user(action);
  const bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  // A clicked link never leaves the page, whichever frame it is in.
  if (new_window || is_mailto(uri) || (clicked && uri_origin(uri) != policy.local_origin)) {
    webkit_policy_decision_ignore(decision);
    if (user && is_external_link(uri)) policy.open_external(uri);
    return TRUE;
  }
  policy.user_uri = user ? uri : std::string();
  return FALSE;  // decided when the response shows which frame it is for
}

gboolean decide_response(WebKitPolicyDecision* decision, NavigationPolicy& policy) {
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
  const std::string uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
  const char* final_uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
  if (uri_origin(final_uri ? final_uri : uri) == policy.local_origin) return FALSE;
  webkit_policy_decision_ignore(decision);
  if (uri == policy.user_uri && is_external_link(uri)) policy.open_external(uri);
  policy.user_uri.clear();
  return TRUE;
}

// No error page in place of ours when a navigation away fails (a server that
// does not answer gives no response to decide on).
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer data) {
  auto& policy = *static_cast<NavigationPolicy*>(data);
  if (uri_origin(uri) == policy.local_origin) return FALSE;
  if (uri == policy.user_uri && is_external_link(uri)) policy.open_external(uri);
  policy.user_uri.clear();
  return TRUE;
}

gboolean on_decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  auto& policy = *static_cast<NavigationPolicy*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: return decide_navigation(decision, false, policy);
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: return decide_navigation(decision, true, policy);
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: return decide_response(decision, policy);
    default: return FALSE;
  }
}

}  // namespace

void keep_navigation_local(WebKitWebView* view, NavigationPolicy* policy) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide), policy);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), policy);
}

}  // namespace weft::gtk
