/*
 * Keeps the local origin's notification grant as a one-line file in the web context's base data
 * directory, or in the user data directory when the context has none. When WebKit asks through the
 * context's initialize-notification-permissions signal, the stored grant is handed to the starting
 * web process. granted() reads the file on every call, so a grant stored by grant() counts at the
 * next initialization.
 */
#include "gtk/notification_grant.hpp"

namespace weft::gtk {

NotificationGrant::NotificationGrant(WebKitWebContext* context, std::string local_origin)
    : context_(context), local_origin_(std::move(local_origin)) {
  const char* profile =
      webkit_website_data_manager_get_base_data_directory(webkit_web_context_get_website_data_manager(context));
  char* file = g_build_filename(profile ? profile : g_get_user_data_dir(), "notifications-granted", nullptr);
  file_ = file;
  g_free(file);
  // The handler gets this object; the destructor disconnects it so the signal never reaches a
  // destroyed grant.
  handler_ = g_signal_connect(context_, "initialize-notification-permissions", G_CALLBACK(on_initialize), this);
}

NotificationGrant::~NotificationGrant() { g_signal_handler_disconnect(context_, handler_); }

// The file holds the granted origin; anything else in it grants nothing.
bool NotificationGrant::granted() const {
  char* text = nullptr;
  if (!g_file_get_contents(file_.c_str(), &text, nullptr, nullptr)) return false;
  // g_strstrip trims the newline that grant() writes, so "origin\n" matches the local origin; a
  // file naming another origin grants nothing.
  const bool ok = g_strstrip(text) == local_origin_;
  g_free(text);
  return ok;
}

void NotificationGrant::grant() {
  // An existing grant is not written again.
  if (granted()) return;
  char* dir = g_path_get_dirname(file_.c_str());
  g_mkdir_with_parents(dir, 0700);
  g_free(dir);
  GError* error = nullptr;
  if (!g_file_set_contents(file_.c_str(), (local_origin_ + "\n").c_str(), -1, &error)) {
    g_warning("the notification permission is not kept: %s", error->message);
    g_clear_error(&error);
  }
}

void NotificationGrant::on_initialize(WebKitWebContext* context, gpointer self) {
  auto* grant = static_cast<NotificationGrant*>(self);
  if (!grant->granted()) return;
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri((grant->local_origin_ + "/").c_str());
  // A one-node list built on the stack, with nothing to free after the call.
  GList allowed{origin, nullptr, nullptr};
  // nullptr for the disallowed list: no origin is denied.
  webkit_web_context_initialize_notification_permissions(context, &allowed, nullptr);
  webkit_security_origin_unref(origin);
}

}  // namespace weft::gtk
