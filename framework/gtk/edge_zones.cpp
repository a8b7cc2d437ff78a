/*
 * Builds eight event boxes, four along the sides and four at the corners, and lays each over the
 * overlay's child with the alignment and size of one table entry. A primary-button press on a box
 * hands the drag to the window manager as a resize from that entry's edge. Realizing a box sets
 * the entry's named cursor on it. One heap vector holds all the boxes; the window's state handler
 * uses it to hide or show them together and deletes it when the handler is disconnected.
 */
#include "gtk/edge_zones.hpp"

#include <vector>

namespace weft::gtk {
namespace {

constexpr int kEdge = 5;     // thickness of an edge zone, logical pixels
constexpr int kCorner = 14;  // length of a corner zone along each side

struct Zone {
  GdkWindowEdge edge;
  GtkAlign halign, valign;
  int width, height;  // -1: the full side
  const char* cursor;
};

// Entries are passed by address as signal data, so the table must outlive every box, which it does
// as a namespace-level constant. Sides span their full length (-1), and the 14 by 14 corners sit
// over the ends of the sides.
constexpr Zone kZones[] = {
    {GDK_WINDOW_EDGE_NORTH, GTK_ALIGN_FILL, GTK_ALIGN_START, -1, kEdge, "n-resize"},
    {GDK_WINDOW_EDGE_SOUTH, GTK_ALIGN_FILL, GTK_ALIGN_END, -1, kEdge, "s-resize"},
    {GDK_WINDOW_EDGE_WEST, GTK_ALIGN_START, GTK_ALIGN_FILL, kEdge, -1, "w-resize"},
    {GDK_WINDOW_EDGE_EAST, GTK_ALIGN_END, GTK_ALIGN_FILL, kEdge, -1, "e-resize"},
    {GDK_WINDOW_EDGE_NORTH_WEST, GTK_ALIGN_START, GTK_ALIGN_START, kCorner, kCorner, "nw-resize"},
    {GDK_WINDOW_EDGE_NORTH_EAST, GTK_ALIGN_END, GTK_ALIGN_START, kCorner, kCorner, "ne-resize"},
    {GDK_WINDOW_EDGE_SOUTH_WEST, GTK_ALIGN_START, GTK_ALIGN_END, kCorner, kCorner, "sw-resize"},
    {GDK_WINDOW_EDGE_SOUTH_EAST, GTK_ALIGN_END, GTK_ALIGN_END, kCorner, kCorner, "se-resize"},
};

gboolean on_press(GtkWidget* box, GdkEventButton* event, gpointer data) {
  // Double and triple clicks arrive as separate event types and are passed on, so only the first
  // press of a series starts a resize.
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  const auto* zone = static_cast<const Zone*>(data);
  // The toplevel is found from the box itself, so no window pointer needs to be kept. The window
  // manager takes root coordinates.
  gtk_window_begin_resize_drag(GTK_WINDOW(gtk_widget_get_toplevel(box)), zone->edge, static_cast<int>(event->button),
                               static_cast<int>(event->x_root), static_cast<int>(event->y_root), event->time);
  return TRUE;
}

void on_realize(GtkWidget* box, gpointer data) {
  const auto* zone = static_cast<const Zone*>(data);
  // The box has its own GdkWindow only once it is realized, so the cursor cannot be set earlier. A
  // name the cursor theme lacks gives null, which leaves the parent's cursor.
  GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(box), zone->cursor);
  gdk_window_set_cursor(gtk_widget_get_window(box), cursor);
  if (cursor) g_object_unref(cursor);
}

gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  // A maximized or fullscreen window is not resized by its edges, so the zones hide then. Any
  // other state shows them again.
  const bool hide = event->new_window_state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN);
  for (GtkWidget* box : *static_cast<std::vector<GtkWidget*>*>(data)) gtk_widget_set_visible(box, !hide);
  // FALSE lets the window's own handling of the state change run as well.
  return FALSE;
}

}  // namespace

void add_edge_zones(GtkWindow* window, GtkOverlay* overlay) {
  // Owned by the state handler's closure: the destroy notify below deletes it when that handler is
  // disconnected.
  auto* boxes = new std::vector<GtkWidget*>;
  // Corners last, so they lie above the sides.
  for (const Zone& zone : kZones) {
    GtkWidget* box = gtk_event_box_new();
    // Nothing paints the box's background, so the zone stays invisible over the web view.
    gtk_widget_set_app_paintable(box, TRUE);
    gtk_widget_set_halign(box, zone.halign);
    gtk_widget_set_valign(box, zone.valign);
    // -1 leaves that axis at its natural size, and FILL alignment then stretches the box along the
    // whole side.
    gtk_widget_set_size_request(box, zone.width, zone.height);
    // An event box receives button presses only if its event mask asks for them.
    gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(box, "button-press-event", G_CALLBACK(on_press), const_cast<Zone*>(&zone));
    g_signal_connect(box, "realize", G_CALLBACK(on_realize), const_cast<Zone*>(&zone));
    gtk_overlay_add_overlay(overlay, box);
    boxes->push_back(box);
  }
  g_signal_connect_data(window, "window-state-event", G_CALLBACK(on_state), boxes,
                        [](gpointer p, GClosure*) { delete static_cast<std::vector<GtkWidget*>*>(p); },
                        static_cast<GConnectFlags>(0));
}

}  // namespace weft::gtk
