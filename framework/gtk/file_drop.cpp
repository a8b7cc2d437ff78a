/*
 * Claims uri-list drags that come from other programs before the web view's handlers can act on
 * them. A drag with a source widget in this process is left to the view. Motion accepts a claimed
 * drag as a copy, and a drop requests its text/uri-list data. The received URIs are turned into
 * local file paths and handed to the caller's callback.
 */
#include "gtk/file_drop.hpp"

namespace weft::gtk {
namespace {

GdkAtom uri_list_target() { return gdk_atom_intern_static_string("text/uri-list"); }

// A drag of files from another program (our own page's drags have a source widget).
bool is_file_drag(GdkDragContext* context) {
  // GTK gives a source widget only for drags that start inside this program.
  if (gtk_drag_get_source_widget(context)) return false;
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list_target()) return true;
  }
  return false;
}

gboolean drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!is_file_drag(context)) return FALSE;
  // Returning TRUE ends the emission, so the web view's own motion handler never answers this
  // drag.
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void drag_leave(GtkWidget* view, GdkDragContext* context, guint, gpointer) {
  // Stopping the emission keeps the view from seeing a leave for a drag it never saw enter.
  if (is_file_drag(context)) g_signal_stop_emission_by_name(view, "drag-leave");
}

gboolean drag_drop(GtkWidget* view, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!is_file_drag(context)) return FALSE;
  // The data arrives later through drag-data-received, and drag_data finishes the drag there.
  gtk_drag_get_data(view, context, uri_list_target(), time);
  return TRUE;
}

void drag_data(GtkWidget* view, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint time,
             gpointer user) {
  if (!is_file_drag(context)) return;
  g_signal_stop_emission_by_name(view, "drag-data-received");
  std::vector<std::string> paths;
  if (gchar** uris = gtk_selection_data_get_uris(data)) {
    for (gchar** uri = uris; *uri; ++uri) {
      // URIs that are not local file addresses give no file name and are skipped.
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        paths.emplace_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
  }
  // The drag counts as a success only if at least one path was found. It is never a move, so the
  // source keeps its files.
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  // The callback never receives an empty list.
  if (!paths.empty()) (*static_cast<FilesDropped*>(user))(std::move(paths));
}

}  // namespace

void take_file_drops(GtkWidget* view, FilesDropped* on_drop) {
  g_signal_connect(view, "drag-motion", G_CALLBACK(drag_motion), nullptr);
  g_signal_connect(view, "drag-leave", G_CALLBACK(drag_leave), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(drag_drop), nullptr);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(drag_data), on_drop);
}

}  // namespace weft::gtk
