#include "gtk/page_tooltips.hpp"

#include "gtk/local_scripts.hpp"

namespace weft::gtk {
namespace {

constexpr const char* kHandler = "weftTooltip";

// While the pointer rests over a title, a change of the page that takes that
// title from under it (the element removed, hidden or retitled) is told to
// the native side, once per frame at most.
constexpr const char* kWatchTitles = R"JS((function () {
  "use strict";
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.weftTooltip;
  if (!handler) return;
  var x = 0, y = 0, shown = "", queued = false;
  function titleOf(element) {
    for (; element; element = element.parentElement) if (element.title) return element.title;
    return "";
  }
  addEventListener("mousemove", function (e) { x = e.clientX; y = e.clientY; shown = titleOf(e.target); },
    { capture: true, passive: true });
  document.addEventListener("mouseleave", function () { shown = ""; }, { capture: true, passive: true });
  function check() {
    queued = false;
    if (!shown || titleOf(document.elementFromPoint(x, y)) === shown) return;
    shown = "";
    handler.postMessage(null);
  }
  new MutationObserver(function () {
    if (!shown || queued) return;
    queued = true;
    requestAnimationFrame(check);
  }).observe(document, { subtree: true, childList: true, attributes: true });
})();)JS";

// A motion event where the pointer is: the view hit-tests it and drops a
// tooltip whose element is no longer there.
void look_at_pointer(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
  GtkWidget* view = GTK_WIDGET(data);
  GdkWindow* window = gtk_widget_get_window(view);
  if (!window || !gtk_widget_get_mapped(view)) return;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view)));
  double x = 0, y = 0;
  GdkModifierType state{};
  gdk_window_get_device_position_double(window, pointer, &x, &y, &state);
  GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
  event->motion.window = GDK_WINDOW(g_object_ref(window));
  event->motion.send_event = TRUE;
  event->motion.time = gtk_get_current_event_time();
  event->motion.x = x;
  event->motion.y = y;
  int root_x = 0, root_y = 0;
  gdk_window_get_root_coords(window, static_cast<int>(x), static_cast<int>(y), &root_x, &root_y);
  event->motion.x_root = root_x;
  event->motion.y_root = root_y;
  event->motion.state = state;
  gdk_event_set_device(event, pointer);
  gtk_widget_event(view, event);
  gdk_event_free(event);
}

}  // namespace

void follow_page_tooltips(WebKitWebView* view, const std::string& local_origin) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler(content, kHandler);
  g_signal_connect_object(content, (std::string("script-message-received::") + kHandler).c_str(),
                          G_CALLBACK(look_at_pointer), view, static_cast<GConnectFlags>(0));
  add_local_script(view, local_origin, kWatchTitles);
}

}  // namespace weft::gtk
