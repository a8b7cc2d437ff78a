/*
 * Adds a user script to the view's content manager. It runs at document start, in top frames only,
 * for addresses under the local origin.
 */
#include "gtk/local_scripts.hpp"

namespace weft::gtk {

void add_local_script(WebKitWebView* view, const std::string& local_origin, std::string_view source) {
  const std::string pattern = local_origin + "/*";
  const char* allow[] = {pattern.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(std::string(source).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);
}

}  // namespace weft::gtk
