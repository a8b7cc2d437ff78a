/*
 * Connects a captureless lambda to the view's context-menu signal; it returns TRUE, so WebKit
 * treats the menu as handled.
 */
#include "gtk/context_menu.hpp"

namespace weft::gtk {

void suppress_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu",
                   G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*) -> gboolean {
                     return TRUE;  // handled: no menu
                   }),
                   nullptr);
}

}  // namespace weft::gtk
