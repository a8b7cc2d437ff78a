#include "gtk/clipboard_paste.hpp"

#include <memory>
#include <optional>
#include <vector>

#include "gtk/pasted_files.hpp"
#include "gtk/uri_origin.hpp"
#include "page_scripts.hpp"  // generated from paste_event.js

namespace weft::gtk {
namespace {

GdkAtom uri_list() { return gdk_atom_intern_static_string("text/uri-list"); }
GdkAtom image_png() { return gdk_atom_intern_static_string("image/png"); }

// The keys that paste in the web view: Ctrl+V and Shift+Insert. Ctrl with
// the key that is V in any of the keyboard's layouts pastes in the others
// too (Ctrl+М in a Russian one), as browsers have it.
bool is_paste_key(GdkEventKey* event) {
  const guint mods = event->state & gtk_accelerator_get_default_mod_mask();
  const guint key = gdk_keyval_to_lower(event->keyval);
  if (mods == GDK_SHIFT_MASK) return key == GDK_KEY_Insert || key == GDK_KEY_KP_Insert;
  if (mods != GDK_CONTROL_MASK) return false;
  if (key == GDK_KEY_v) return true;
  GdkKeymapKey* keys = nullptr;
  guint* keyvals = nullptr;
  gint count = 0;
  bool v = false;
  if (gdk_keymap_get_entries_for_keycode(gdk_keymap_get_for_display(gdk_window_get_display(event->window)),
                                         event->hardware_keycode, &keys, &keyvals, &count)) {
    for (gint i = 0; i < count; ++i) v = v || (keys[i].level == 0 && keyvals[i] == GDK_KEY_v);
  }
  g_free(keys);
  g_free(keyvals);
  return v;
}

// One view's paste: the key held while the clipboard is read, at most one at a time.
struct Paster {
  Paster(WebKitWebView* view, std::string origin) : local_origin(std::move(origin)) {
    g_weak_ref_init(&view_ref, view);
  }
  ~Paster() {
    if (held) gdk_event_free(held);
    g_weak_ref_clear(&view_ref);
  }
  Paster(const Paster&) = delete;
  Paster& operator=(const Paster&) = delete;

  // The view while it lives (a reference the caller lets go), else null.
  WebKitWebView* view() { return static_cast<WebKitWebView*>(g_weak_ref_get(&view_ref)); }

  GWeakRef view_ref;
  std::string local_origin;
  GtkClipboard* clipboard = nullptr;  // the display's, which outlives every view
  GdkEvent* held = nullptr;           // the paste key under way
  GdkEvent* replaying = nullptr;      // the held key, while it goes on to the view
  bool offers_png = false;
};

using Pending = std::shared_ptr<Paster>;

bool is_local(WebKitWebView* view, const std::string& local_origin) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri && uri_origin(uri) == local_origin;
}

// The held key goes on to the view as it came: the paste is the web view's own.
void let_key_through(const Pending& paster) {
  GdkEvent* key = paster->held;
  paster->held = nullptr;
  if (!key) return;
  if (WebKitWebView* view = paster->view()) {
    paster->replaying = key;
    gtk_main_do_event(key);
    paster->replaying = nullptr;
    g_object_unref(view);
  }
  gdk_event_free(key);
}

void on_page_answer(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Pending> paster(static_cast<Pending*>(data));
  GError* error = nullptr;
  JSCValue* taken = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  const bool took = taken && jsc_value_is_boolean(taken) && jsc_value_to_boolean(taken);
  if (error) {
    g_warning("pasted files did not reach the page: %s", error->message);
    g_error_free(error);
  }
  if (taken) g_object_unref(taken);
  if (took) {
    gdk_event_free((*paster)->held);
    (*paster)->held = nullptr;
  } else {
    let_key_through(*paster);
  }
}

void hand_to_page(Pending paster, const std::vector<PastedFile>& files) {
  WebKitWebView* view = paster->view();
  if (!view) return let_key_through(paster);
  // The page may have gone elsewhere while the clipboard was read.
  if (files.empty() || !is_local(view, paster->local_origin)) {
    g_object_unref(view);
    let_key_through(paster);
    return;
  }
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE_VARDICT);
  for (std::size_t i = 0; i < files.size(); ++i) {
    gchar* data = g_base64_encode(reinterpret_cast<const guchar*>(files[i].bytes.data()), files[i].bytes.size());
    GVariantBuilder file;
    g_variant_builder_init(&file, G_VARIANT_TYPE_VARDICT);
    // Names go as data: the function reads them as strings, never as code or markup.
    g_variant_builder_add(&file, "{sv}", "name", g_variant_new_string(files[i].name.c_str()));
    g_variant_builder_add(&file, "{sv}", "type", g_variant_new_string(files[i].type.c_str()));
    g_variant_builder_add(&file, "{sv}", "data", g_variant_new_take_string(data));
    g_variant_builder_add(&list, "{sv}", std::to_string(i).c_str(), g_variant_builder_end(&file));
  }
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&args, "{sv}", "files", g_variant_builder_end(&list));
  const std::string body = "return (" + std::string(page_scripts::paste_event) + "\n)(files);";
  webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()),
                                                 g_variant_builder_end(&args), nullptr, nullptr, nullptr,
                                                 on_page_answer, new Pending(std::move(paster)));
  g_object_unref(view);
}

void on_png(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  std::unique_ptr<Pending> paster(static_cast<Pending*>(data));
  const guchar* bytes = gtk_selection_data_get_data(selection);
  const gint length = gtk_selection_data_get_length(selection);
  std::vector<PastedFile> files;
  if (bytes && length > 0) files.push_back(pasted_png(std::string(reinterpret_cast<const char*>(bytes), length)));
  hand_to_page(*paster, files);
}

void ask_png_or_let_through(std::unique_ptr<Pending> paster) {
  if (!(*paster)->offers_png) return let_key_through(*paster);
  GtkClipboard* clipboard = (*paster)->clipboard;
  gtk_clipboard_request_contents(clipboard, image_png(), on_png, paster.release());
}

// Read apart from the main loop: files may be large, or on a slow disk.
void read_files(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* paths = static_cast<std::vector<std::string>*>(data);
  auto* files = new std::vector<PastedFile>;
  for (const std::string& path : *paths) {
    if (auto file = read_pasted_file(path)) files->push_back(std::move(*file));
  }
  g_task_return_pointer(task, files, [](gpointer p) { delete static_cast<std::vector<PastedFile>*>(p); });
}

void on_files_read(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Pending> paster(static_cast<Pending*>(data));
  std::unique_ptr<std::vector<PastedFile>> files(
      static_cast<std::vector<PastedFile>*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  if (files && !files->empty()) return hand_to_page(*paster, *files);
  ask_png_or_let_through(std::move(paster));
}

void on_uris(GtkClipboard*, gchar** uris, gpointer data) {
  std::unique_ptr<Pending> paster(static_cast<Pending*>(data));
  std::vector<std::string> listed;
  for (gchar** uri = uris; uri && *uri; ++uri) listed.emplace_back(*uri);
  auto paths = local_paths(listed);
  // Addresses of no local file (links, say) are pasted as the web view pastes them.
  if (paths.empty()) return ask_png_or_let_through(std::move(paster));
  GTask* task = g_task_new(nullptr, nullptr, on_files_read, paster.release());
  g_task_set_task_data(task, new std::vector<std::string>(std::move(paths)),
                       [](gpointer p) { delete static_cast<std::vector<std::string>*>(p); });
  g_task_run_in_thread(task, read_files);
  g_object_unref(task);
}

void on_targets(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer data) {
  std::unique_ptr<Pending> paster(static_cast<Pending*>(data));
  bool offers_uris = false;
  for (gint i = 0; i < count; ++i) {
    offers_uris = offers_uris || atoms[i] == uri_list();
    (*paster)->offers_png = (*paster)->offers_png || atoms[i] == image_png();
  }
  if (offers_uris) return gtk_clipboard_request_uris(clipboard, on_uris, paster.release());
  ask_png_or_let_through(std::move(paster));
}

gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  const Pending& paster = *static_cast<Pending*>(data);
  if (reinterpret_cast<GdkEvent*>(event) == paster->replaying) return FALSE;
  if (!is_paste_key(event) || !is_local(WEBKIT_WEB_VIEW(widget), paster->local_origin)) return FALSE;
  // One paste at a time: keys that come meanwhile would paste out of order.
  if (paster->held) return TRUE;
  paster->held = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
  paster->offers_png = false;
  paster->clipboard = gtk_widget_get_clipboard(widget, GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_request_targets(paster->clipboard, on_targets, new Pending(paster));
  return TRUE;
}

}  // namespace

void paste_clipboard_files(WebKitWebView* view, const std::string& local_origin) {
  g_signal_connect_data(view, "key-press-event", G_CALLBACK(on_key),
                        new Pending(std::make_shared<Paster>(view, local_origin)),
                        [](gpointer data, GClosure*) { delete static_cast<Pending*>(data); },
                        static_cast<GConnectFlags>(0));
}

}  // namespace weft::gtk
