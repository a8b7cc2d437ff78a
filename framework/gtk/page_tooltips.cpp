#include "gtk/page_tooltips.hpp"

#include "gtk/local_scripts.hpp"
#include "page_scripts.hpp"  // generated from page_tooltips.js

namespace weft::gtk {
namespace {

constexpr const char* kTooltipHandler = "weftTooltip";  // page_tooltips.js posts to it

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
  webkit_user_content_manager_register_script_message_handler(content, kTooltipHandler);
  g_signal_connect_object(content, (std::string("script-message-received::") + kTooltipHandler).c_str(),
                          G_CALLBACK(look_at_pointer), view, static_cast<GConnectFlags>(0));
  add_local_script(view, local_origin, page_scripts::page_tooltips);
}

}  // namespace weft::gtk
