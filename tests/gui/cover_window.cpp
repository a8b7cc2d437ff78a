// A window of another program laid over part of the program's, as a desktop
// notification is: override-redirect (no window manager frames or places it),
// plain grey. Usage: merovin-gui-cover X Y WIDTH HEIGHT
// Prints "mapped" once the X server has mapped it, and goes when its standard
// input ends, printing "unmapped" once the X server has taken it away.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace {

gboolean on_mapped(GtkWidget* window, GdkEventAny*, gpointer) {
  gdk_display_sync(gtk_widget_get_display(window));
  std::puts("mapped");
  std::fflush(stdout);
  return FALSE;
}

gboolean on_input(GIOChannel*, GIOCondition, gpointer window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  gtk_widget_destroy(GTK_WIDGET(window));
  gdk_display_sync(display);
  std::puts("unmapped");
  std::fflush(stdout);
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 5) return 2;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_move(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
  gtk_window_set_default_size(GTK_WINDOW(window), std::atoi(argv[3]), std::atoi(argv[4]));
  GtkCssProvider* grey = gtk_css_provider_new();
  gtk_css_provider_load_from_data(grey, "window { background-color: #808080; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(grey),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(grey);
  g_signal_connect_after(window, "map-event", G_CALLBACK(on_mapped), nullptr);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, window);
  g_io_channel_unref(input);
  gtk_widget_show(window);
  gtk_main();
  return 0;
}
