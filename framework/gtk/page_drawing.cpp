/*
 * Applies the drawing choices the header describes. Settings get a fixed hardware acceleration
 * policy. CPU rasterization is switched on through an environment variable when the DRI directory
 * has no render node. An X event filter on the window queues a whole redraw on each Expose event;
 * it is added on realize and removed on unrealize.
 */
#include "gtk/page_drawing.hpp"

#include <X11/Xlib.h>

#include <filesystem>

namespace weft::gtk {
namespace {

// WebKit's own switch, read by its web processes when they start.
constexpr const char* kCpuRasterization = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

GdkFilterReturn on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer window) {
  // CONTINUE leaves the event for GDK to handle as usual.
  if (static_cast<const XAnyEvent*>(xevent)->type == Expose) gtk_widget_queue_draw(GTK_WIDGET(window));
  return GDK_FILTER_CONTINUE;
}

void on_realize(GtkWidget* window, gpointer) { gdk_window_add_filter(gtk_widget_get_window(window), on_x_event, window); }

void on_unrealize(GtkWidget* window, gpointer) {
  gdk_window_remove_filter(gtk_widget_get_window(window), on_x_event, window);
}

}  // namespace

void set_drawing_policy(WebKitSettings* settings) {
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
}

bool has_render_node(const std::string& dri_dir) {
  std::error_code error;
  // With the error_code overload a missing or unreadable directory yields no entries, so the
  // answer is false and the CPU rasterizes.
  for (const auto& entry : std::filesystem::directory_iterator(dri_dir, error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

void choose_rasterization(const std::string& dri_dir) {
  // FALSE keeps a value the environment already set.
  if (!has_render_node(dri_dir)) g_setenv(kCpuRasterization, "1", FALSE);
}

void redraw_when_exposed(GtkWindow* window) {
  g_signal_connect(window, "realize", G_CALLBACK(on_realize), nullptr);
  g_signal_connect(window, "unrealize", G_CALLBACK(on_unrealize), nullptr);
  // A window already realized gets its filter now, since the realize signal has passed.
  if (gtk_widget_get_realized(GTK_WIDGET(window))) on_realize(GTK_WIDGET(window), nullptr);
}

}  // namespace weft::gtk
