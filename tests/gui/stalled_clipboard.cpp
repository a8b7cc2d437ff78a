// A program that owns the clipboard with a file list and never hands it over,
// as one that hangs would (or one reading a stalled network mount): it says
// what it offers, and at the first request for the list prints "asked" and
// stops answering anything.
// Usage: merovin-gui-stalled-clipboard
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>

namespace {

void on_get(GtkClipboard*, GtkSelectionData*, guint, gpointer) {
  std::puts("asked");
  std::fflush(stdout);
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!gtk_clipboard_set_with_data(clipboard, targets, 1, on_get, nullptr, nullptr)) return 1;
  gtk_main();
  return 0;
}
