#include "gtk/clipboard_paste.hpp"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "gtk/pasted_file_stream.hpp"
#include "gtk/pasted_files.hpp"
#include "gtk/uri_origin.hpp"
#include "page_scripts.hpp"  // generated from paste_event.js

namespace weft::gtk {
namespace {

// Where the local origin serves pasted files: no asset of a page's lies there.
constexpr std::string_view kAddressPath = "/.weft-pasted/";
constexpr char kPasterKey[] = "weft-paster";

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

using Stream = std::unique_ptr<GInputStream, void (*)(gpointer)>;

// A file for the page: what it is told, and the bytes it fetches.
struct Handed {
  std::string name;
  std::string type;
  gint64 size;
  Stream stream;
};

// One paste key under way.
struct Paste {
  explicit Paste(GdkEvent* key) : key(key) {}
  ~Paste() { gdk_event_free(key); }
  Paste(const Paste&) = delete;
  Paste& operator=(const Paste&) = delete;

  GdkEvent* key;
  std::shared_ptr<PasteProgress> progress = std::make_shared<PasteProgress>();
  bool offers_png = false;
};

// One view's pastes: one under way at a time, the paste keys pressed
// meanwhile waiting for it in order.
struct Paster {
  Paster(WebKitWebView* view, std::string origin) : local_origin(std::move(origin)) {
    g_weak_ref_init(&view_ref, view);
  }
  ~Paster() {
    for (GdkEvent* key : waiting) gdk_event_free(key);
    g_weak_ref_clear(&view_ref);
  }
  Paster(const Paster&) = delete;
  Paster& operator=(const Paster&) = delete;

  // The view while it lives (a reference the caller lets go), else null.
  WebKitWebView* view() { return static_cast<WebKitWebView*>(g_weak_ref_get(&view_ref)); }

  GWeakRef view_ref;
  std::string local_origin;
  GtkClipboard* clipboard = nullptr;  // the display's, which outlives every view
  std::shared_ptr<Paste> current;
  std::deque<GdkEvent*> waiting;
  GdkEvent* replaying = nullptr;  // a key going on to the view as it came
  std::map<std::string, Handed, std::less<>> addresses;  // the current paste's files not fetched yet, by token
  guint stall_watch = 0;
};

using Pending = std::shared_ptr<Paster>;

// What each answer a paste waits for carries: the paste it is for, which
// may have been given up meanwhile.
struct Step {
  Pending paster;
  std::shared_ptr<Paste> paste;
  // The paste moves on with this answer; false when it was given up meanwhile.
  bool moved_on() const {
    if (paster->current != paste) return false;
    paste->progress->moved();
    return true;
  }
};

bool is_local(WebKitWebView* view, const std::string& local_origin) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri && uri_origin(uri) == local_origin;
}

void replay(const Pending& paster, GdkEvent* key) {
  if (WebKitWebView* view = paster->view()) {
    paster->replaying = key;
    gtk_main_do_event(key);
    paster->replaying = nullptr;
    g_object_unref(view);
  }
}

void begin(const Pending& paster, GdkEvent* key, GtkWidget* view);

// The paste under way ends: its key goes on to the view as it came unless
// the page took the paste; then the next waiting key is pasted.
void finish(const Pending& paster, bool taken) {
  const std::shared_ptr<Paste> paste = std::move(paster->current);  // leaves current empty
  paster->addresses.clear();
  if (!taken) replay(paster, paste->key);
  while (!paster->current && !paster->waiting.empty()) {
    GdkEvent* key = paster->waiting.front();
    paster->waiting.pop_front();
    WebKitWebView* view = paster->view();
    if (view && is_local(view, paster->local_origin)) {
      begin(paster, key, GTK_WIDGET(view));
    } else {
      replay(paster, key);
      gdk_event_free(key);
    }
    if (view) g_object_unref(view);
  }
}

gboolean check_stall(gpointer data) {
  const Pending& paster = *static_cast<Pending*>(data);
  const gint64 stall = std::chrono::duration_cast<std::chrono::microseconds>(kPasteStall).count();
  if (paster->current && g_get_monotonic_time() - paster->current->progress->last >= stall) {
    g_warning("a paste made no progress for %d s: given up", static_cast<int>(kPasteStall.count()));
    paster->current->progress->given_up = true;
    finish(paster, false);
  }
  if (paster->current) return G_SOURCE_CONTINUE;
  paster->stall_watch = 0;
  return G_SOURCE_REMOVE;
}

void watch_for_stall(const Pending& paster) {
  if (paster->stall_watch) return;
  paster->stall_watch = g_timeout_add_full(G_PRIORITY_DEFAULT, 250, check_stall, new Pending(paster),
                                           [](gpointer p) { delete static_cast<Pending*>(p); });
}

void on_page_answer(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Step> step(static_cast<Step*>(data));
  GError* error = nullptr;
  JSCValue* taken = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  const bool took = taken && jsc_value_is_boolean(taken) && jsc_value_to_boolean(taken);
  if (taken) g_object_unref(taken);
  // A paste given up fails its reads: the page's error is no news then.
  if (!step->moved_on()) {
    if (error) g_error_free(error);
    return;
  }
  if (error) {
    g_warning("pasted files did not reach the page: %s", error->message);
    g_error_free(error);
  }
  finish(step->paster, took);
}

void hand_to_page(std::unique_ptr<Step> step, std::vector<Handed> files) {
  const Pending& paster = step->paster;
  WebKitWebView* view = paster->view();
  // The page may have gone elsewhere while the clipboard was read.
  if (!view || !is_local(view, paster->local_origin)) {
    if (view) g_object_unref(view);
    return finish(paster, false);
  }
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE_VARDICT);
  for (std::size_t i = 0; i < files.size(); ++i) {
    gchar* random = g_uuid_string_random();
    const std::string token = random;
    g_free(random);
    std::string url = paster->local_origin;
    url.append(kAddressPath).append(token);
    GVariantBuilder file;
    g_variant_builder_init(&file, G_VARIANT_TYPE_VARDICT);
    // Names go as data: the function reads them as strings, never as code or markup.
    g_variant_builder_add(&file, "{sv}", "name", g_variant_new_string(files[i].name.c_str()));
    g_variant_builder_add(&file, "{sv}", "type", g_variant_new_string(files[i].type.c_str()));
    g_variant_builder_add(&file, "{sv}", "url", g_variant_new_string(url.c_str()));
    g_variant_builder_add(&list, "{sv}", std::to_string(i).c_str(), g_variant_builder_end(&file));
    paster->addresses.emplace(token, std::move(files[i]));
  }
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&args, "{sv}", "files", g_variant_builder_end(&list));
  const std::string body = "return (" + std::string(page_scripts::paste_event) + "\n)(files);";
  webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()),
                                                 g_variant_builder_end(&args), nullptr, nullptr, nullptr,
                                                 on_page_answer, step.release());
  g_object_unref(view);
}

// A file for the page, streamed from where it stands.
Handed handed(PastedFile file, const std::shared_ptr<PasteProgress>& progress) {
  std::string name = std::move(file.name), type = std::move(file.type);
  const auto size = static_cast<gint64>(file.size);
  return {std::move(name), std::move(type), size, Stream(pasted_file_stream(std::move(file), progress), g_object_unref)};
}

void on_png(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  std::unique_ptr<Step> step(static_cast<Step*>(data));
  if (!step->moved_on()) return;
  const guchar* bytes = gtk_selection_data_get_data(selection);
  const gint length = gtk_selection_data_get_length(selection);
  auto picture = bytes && length > 0
                     ? pasted_png({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)})
                     : std::nullopt;
  if (!picture) return finish(step->paster, false);
  std::vector<Handed> files;
  files.push_back(handed(std::move(*picture), step->paste->progress));
  hand_to_page(std::move(step), std::move(files));
}

void ask_png_or_let_through(std::unique_ptr<Step> step) {
  if (!step->paste->offers_png) return finish(step->paster, false);
  GtkClipboard* clipboard = step->paster->clipboard;
  gtk_clipboard_request_contents(clipboard, image_png(), on_png, step.release());
}

// Apart from the main loop: a list may be long, a file system slow or never answering.
void open_files(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* files = new std::vector<PastedFile>(open_pasted_files(pasted_paths(*static_cast<std::string*>(data))));
  g_task_return_pointer(task, files, [](gpointer p) { delete static_cast<std::vector<PastedFile>*>(p); });
}

void on_files_opened(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Step> step(static_cast<Step*>(data));
  // Closed with it when the paste has been given up meanwhile.
  std::unique_ptr<std::vector<PastedFile>> opened(
      static_cast<std::vector<PastedFile>*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  if (!step->moved_on()) return;
  // Addresses of no local file (links, say) are pasted as the web view pastes them.
  if (!opened || opened->empty()) return ask_png_or_let_through(std::move(step));
  std::vector<Handed> files;
  for (PastedFile& file : *opened) files.push_back(handed(std::move(file), step->paste->progress));
  hand_to_page(std::move(step), std::move(files));
}

void on_uri_list(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  std::unique_ptr<Step> step(static_cast<Step*>(data));
  if (!step->moved_on()) return;
  const guchar* bytes = gtk_selection_data_get_data(selection);
  const gint length = gtk_selection_data_get_length(selection);
  if (!bytes || length <= 0) return ask_png_or_let_through(std::move(step));
  GTask* task = g_task_new(nullptr, nullptr, on_files_opened, step.release());
  g_task_set_task_data(task, new std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)),
                       [](gpointer p) { delete static_cast<std::string*>(p); });
  g_task_run_in_thread(task, open_files);
  g_object_unref(task);
}

void on_targets(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer data) {
  std::unique_ptr<Step> step(static_cast<Step*>(data));
  if (!step->moved_on()) return;
  bool offers_uris = false;
  for (gint i = 0; i < count; ++i) {
    offers_uris = offers_uris || atoms[i] == uri_list();
    step->paste->offers_png = step->paste->offers_png || atoms[i] == image_png();
  }
  if (offers_uris) return gtk_clipboard_request_contents(clipboard, uri_list(), on_uri_list, step.release());
  ask_png_or_let_through(std::move(step));
}

void begin(const Pending& paster, GdkEvent* key, GtkWidget* view) {
  paster->current = std::make_shared<Paste>(key);
  paster->clipboard = gtk_widget_get_clipboard(view, GDK_SELECTION_CLIPBOARD);
  watch_for_stall(paster);
  gtk_clipboard_request_targets(paster->clipboard, on_targets, new Step{paster, paster->current});
}

gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  const Pending& paster = *static_cast<Pending*>(data);
  if (reinterpret_cast<GdkEvent*>(event) == paster->replaying) return FALSE;
  if (!is_paste_key(event) || !is_local(WEBKIT_WEB_VIEW(widget), paster->local_origin)) return FALSE;
  GdkEvent* key = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
  // One paste at a time: a key that came meanwhile would paste out of order.
  if (paster->current) {
    paster->waiting.push_back(key);
  } else {
    begin(paster, key, widget);
  }
  return TRUE;
}

}  // namespace

void paste_clipboard_files(WebKitWebView* view, const std::string& local_origin) {
  auto paster = std::make_shared<Paster>(view, local_origin);
  g_object_set_data_full(G_OBJECT(view), kPasterKey, new Pending(paster),
                         [](gpointer data) { delete static_cast<Pending*>(data); });
  g_signal_connect_data(view, "key-press-event", G_CALLBACK(on_key), new Pending(paster),
                        [](gpointer data, GClosure*) { delete static_cast<Pending*>(data); },
                        static_cast<GConnectFlags>(0));
}

bool serve_pasted_file(WebKitURISchemeRequest* request, const std::string& path) {
  if (path.rfind(kAddressPath, 0) != 0) return false;
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  auto* paster = view ? static_cast<Pending*>(g_object_get_data(G_OBJECT(view), kPasterKey)) : nullptr;
  std::optional<Handed> file;
  if (paster) {
    // One time: the address is spent.
    auto& addresses = (*paster)->addresses;
    if (auto found = addresses.find(std::string_view(path).substr(kAddressPath.size())); found != addresses.end()) {
      file = std::move(found->second);
      addresses.erase(found);
    }
  }
  if (!file) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such pasted file");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return true;
  }
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(file->stream.get(), file->size);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  if (!file->type.empty()) webkit_uri_scheme_response_set_content_type(response, file->type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  return true;
}

}  // namespace weft::gtk
