/*
 * Opens a URI with a given application. A desktop application is spawned with
 * G_SPAWN_DO_NOT_REAP_CHILD and a child watch on its pid, so this program reaps it when it exits.
 * Any other kind of application goes through g_app_info_launch_uris. A failure becomes a failed
 * Result carrying GLib's message.
 */
#include "gtk/launch_app.hpp"

#include <gio/gdesktopappinfo.h>

namespace weft::gtk {
namespace {

void child_exited(GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }

// Runs for each spawned pid. The watch closes the pid once the child exits.
void watch_child(GDesktopAppInfo*, GPid pid, gpointer) { g_child_watch_add(pid, child_exited, nullptr); }

}  // namespace

Result<void> launch_app(GAppInfo* app, const std::string& uri) {
  // A one-item list on the stack that points at uri's buffer, which lasts through the launch call.
  GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
  GError* error = nullptr;
  const bool ok = G_IS_DESKTOP_APP_INFO(app)
                      ? g_desktop_app_info_launch_uris_as_manager(
                            G_DESKTOP_APP_INFO(app), &uris, nullptr,
                            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                            nullptr, watch_child, nullptr, &error)
                      : g_app_info_launch_uris(app, &uris, nullptr, &error);
  if (!ok) {
    // A failure may come without an error, hence the fallback text.
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return fail("cannot open " + uri + ": " + message);
  }
  return {};
}

}  // namespace weft::gtk
