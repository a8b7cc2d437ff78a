#include "gtk/page_tooltips.hpp"

#include <cstring>

#include "gtk/local_scripts.hpp"
#include "page_scripts.hpp"  // generated from page_tooltips.js

namespace weft::gtk {
namespace {

constexpr const char* kTooltipHandler = "weftTooltip";  // page_tooltips.js posts to it
constexpr const char* kHeld = "weft-tooltips-held";     // on the view while a press holds its tooltips back

// A motion event where the pointer is: the view hit-tests it and drops a
// tooltip whose element is no longer there.
void look_at_pointer(GtkWidget* view) {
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

// "look": the title under the resting pointer went; "hold": a press; "free":
// the pointer is over another title than at that press.
void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  GtkWidget* view = GTK_WIDGET(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  char* what = jsc_value_to_string(value);
  if (std::strcmp(what, "look") == 0) {
    look_at_pointer(view);
  } else if (std::strcmp(what, "hold") == 0) {
    g_object_set_data(G_OBJECT(view), kHeld, GINT_TO_POINTER(1));
    gtk_widget_trigger_tooltip_query(view);
  } else if (std::strcmp(what, "free") == 0 && g_object_get_data(G_OBJECT(view), kHeld)) {
    g_object_set_data(G_OBJECT(view), kHeld, nullptr);
    gtk_widget_trigger_tooltip_query(view);
  }
  g_free(what);
}

// Ahead of the view's own answer: while held, there is no tooltip to show.
gboolean hold_tooltip(GtkWidget* view, int, int, gboolean, GtkTooltip*, gpointer) {
  if (!g_object_get_data(G_OBJECT(view), kHeld)) return FALSE;
  g_signal_stop_emission_by_name(view, "query-tooltip");
  return FALSE;
}

}  // namespace

void follow_page_tooltips(WebKitWebView* view, const std::string& local_origin) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler(content, kTooltipHandler);
  g_signal_connect_object(content, (std::string("script-message-received::") + kTooltipHandler).c_str(),
                          G_CALLBACK(on_message), view, static_cast<GConnectFlags>(0));
  g_signal_connect(view, "query-tooltip", G_CALLBACK(hold_tooltip), nullptr);
  add_local_script(view, local_origin, page_scripts::page_tooltips);
}

}  // namespace weft::gtk
