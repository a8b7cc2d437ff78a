/*
 * Talks to the desktop notification server over the session bus; after the constructor every call
 * is asynchronous. notify() puts a heap Call on the path through GetCapabilities, when the present
 * owner's capabilities are not yet known, and then Notify; the callbacks free it. The owner's
 * unique name, learned from the name watch or from the sender of a reply, decides which ids stay
 * in shown_, and when it changes every kept id is reported gone. Signals from that owner become
 * clicked or gone on the client that asked for the id. One cancellable ends all calls in flight
 * when the service is destroyed.
 */
#include "gtk/notification_service.hpp"

#include <utility>

namespace weft::gtk {
namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// Present means the name has an owner now or the bus can start it; each query waits at most 2000
// ms, and a failed query counts as absent.
bool service_present(GDBusConnection* bus) {
  auto ask = [bus](const char* method, GVariant* args) {
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  };
  gboolean present = FALSE;  // "(b)" writes a whole gboolean
  if (GVariant* owned = ask("NameHasOwner", g_variant_new("(s)", kName))) {
    g_variant_get(owned, "(b)", &present);
    g_variant_unref(owned);
  }
  // The activatable names are asked for only when the name has no owner.
  if (GVariant* names = present ? nullptr : ask("ListActivatableNames", nullptr)) {
    GVariantIter* iter = nullptr;
    const char* name = nullptr;
    g_variant_get(names, "(as)", &iter);
    while (!present && g_variant_iter_next(iter, "&s", &name)) present = g_str_equal(name, kName);
    g_variant_iter_free(iter);
    g_variant_unref(names);
  }
  return present != FALSE;
}

// For servers that read markup, characters such as <, > and & are escaped so the body shows as
// typed.
std::string escaped(const std::string& text) {
  char* escaped = g_markup_escape_text(text.c_str(), -1);
  std::string out = escaped;
  g_free(escaped);
  return out;
}

// The answer to a call as a message (its sender is the server that gave it),
// or nullptr; a cancelled call says nothing, as the service is gone.
GDBusMessage* answer_of(GObject* bus, GAsyncResult* result, bool& cancelled) {
  GError* error = nullptr;
  GDBusMessage* reply = g_dbus_connection_send_message_with_reply_finish(G_DBUS_CONNECTION(bus), result, &error);
  // An error reply becomes a GError and no message, so callers get nullptr.
  if (reply && g_dbus_message_to_gerror(reply, &error)) g_clear_object(&reply);
  // g_error_matches is false for a null error, so a successful call leaves cancelled false.
  cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error && !cancelled) g_warning("the notification service failed: %s", error->message);
  g_clear_error(&error);
  return reply;
}

}  // namespace

// One notify request between its asynchronous steps, owned by whichever callback is pending:
// on_capabilities deletes it on cancellation, on_notified in every case.
struct NotificationService::Call {
  NotificationService* service;
  Message message;
  guint32 replaces;
  NotificationClient* client;
  Shown shown;
};

NotificationService::NotificationService() {
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // Decided once: without a server now, nothing is subscribed and every notify answers 0.
  available_ = bus_ && service_present(bus_);
  if (!available_) return;
  cancellable_ = g_cancellable_new();
  // Any sender: a signal counts only when it comes from the present owner.
  subscription_ = g_dbus_connection_signal_subscribe(bus_, nullptr, kName, nullptr, kPath, nullptr,
                                                     G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
  // on_appeared and on_vanished keep owner_ current.
  watch_ = g_bus_watch_name_on_connection(bus_, kName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_appeared, on_vanished, this,
                                          nullptr);
}

NotificationService::~NotificationService() {
  if (cancellable_) {
    // Cancelling first makes callbacks still queued see cancellation and leave the service's
    // members alone.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
  }
  if (watch_) g_bus_unwatch_name(watch_);
  if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
  if (icon_) g_variant_unref(icon_);
  if (bus_) g_object_unref(bus_);
}

void NotificationService::set_icon(const Image& icon) {
  const size_t stride = size_t{icon.width} * 4;
  // Rows of width * 4 bytes, height rows: a 2 by 3 image needs 24 bytes. A zero width or a wrong
  // size keeps the previous icon.
  if (icon.width == 0 || icon.rgba.size() != stride * icon.height) return;
  if (icon_) g_variant_unref(icon_);
  GVariant* pixels = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon.rgba.data(), icon.rgba.size(), 1);
  // The image-data hint: width, height, rowstride, has alpha, 8 bits per sample, 4 channels,
  // pixels. Sinking the floating reference lets the same value go into the hints of every Notify.
  icon_ = g_variant_ref_sink(g_variant_new("(iiibii@ay)", static_cast<int>(icon.width), static_cast<int>(icon.height),
                                           static_cast<int>(stride), TRUE, 8, 4, pixels));
}

void NotificationService::notify(const Message& message, guint32 replaces, NotificationClient* client, Shown shown) {
  if (!available_) {
    // No server: shown hears 0 at once, before notify returns.
    shown(0);
    return;
  }
  // replaces survives only when shown_ holds it, an id of the present owner still tracked; ids
  // shown without a client are never in shown_, so they are never replaced. Otherwise 0 asks for a
  // new notification.
  auto* call = new Call{this, message, shown_.count(replaces) ? replaces : 0, client, std::move(shown)};
  // The present owner's capabilities are known: GetCapabilities is skipped.
  if (!owner_.empty() && capabilities_of_ == owner_) {
    send_notify(call);
    return;
  }
  // Whether bodies are read as markup is the server's choice: ask it first
  // (this also starts a server that the bus activates).
  GDBusMessage* ask = g_dbus_message_new_method_call(kName, kPath, kName, "GetCapabilities");
  g_dbus_connection_send_message_with_reply(bus_, ask, G_DBUS_SEND_MESSAGE_FLAGS_NONE, -1, nullptr, cancellable_,
                                            on_capabilities, call);
  g_object_unref(ask);
}

void NotificationService::on_capabilities(GObject* bus, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<Call*>(data);
  bool cancelled = false;
  GDBusMessage* reply = answer_of(bus, result, cancelled);
  if (cancelled) {
    delete call;
    return;
  }
  NotificationService& service = *call->service;
  // Capabilities count only when the answering server is, or through adopt becomes, the owner;
  // otherwise markup_ keeps its earlier value.
  if (reply && service.adopt(g_dbus_message_get_sender(reply))) {
    service.capabilities_of_ = service.owner_;
    // Reset before the list is read, so a server that no longer offers body-markup gets plain
    // text.
    service.markup_ = false;
    GVariant* body = g_dbus_message_get_body(reply);
    if (body && g_variant_is_of_type(body, G_VARIANT_TYPE("(as)"))) {
      GVariantIter* iter = nullptr;
      const char* capability = nullptr;
      g_variant_get(body, "(as)", &iter);
      while (g_variant_iter_next(iter, "&s", &capability)) service.markup_ |= g_str_equal(capability, "body-markup");
      g_variant_iter_free(iter);
    }
  }
  if (reply) g_object_unref(reply);
  // A failed capabilities call still sends the notification, with markup_ as it stands.
  service.send_notify(call);
}

void NotificationService::send_notify(Call* call) {
  const Message& m = call->message;
  GVariantBuilder actions, hints;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // Without a client there are no actions, only an empty list.
  if (call->client) {
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", m.action_label.c_str());
  }
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(m.silent));
  if (icon_) g_variant_builder_add(&hints, "{sv}", "image-data", icon_);
  const std::string body = markup_ ? escaped(m.body) : m.body;
  // A replacement goes to the server that gave the id, and to no other.
  const char* destination = call->replaces && !owner_.empty() ? owner_.c_str() : kName;
  GDBusMessage* notify = g_dbus_message_new_method_call(destination, kPath, kName, "Notify");
  // An empty app icon, since the icon travels as the image-data hint; -1 leaves the expiry to the
  // server.
  g_dbus_message_set_body(notify, g_variant_new("(susssasa{sv}i)", m.app_name.c_str(), call->replaces, "",
                                                m.summary.c_str(), body.c_str(), &actions, &hints, -1));
  g_dbus_connection_send_message_with_reply(bus_, notify, G_DBUS_SEND_MESSAGE_FLAGS_NONE, -1, nullptr, cancellable_,
                                            on_notified, call);
  g_object_unref(notify);
}

void NotificationService::on_notified(GObject* bus, GAsyncResult* result, gpointer data) {
  // The unique_ptr frees the call on every path, including cancellation.
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  bool cancelled = false;
  GDBusMessage* reply = answer_of(bus, result, cancelled);
  if (cancelled) return;
  guint32 id = 0;
  if (reply) {
    GVariant* body = g_dbus_message_get_body(reply);
    if (body && g_variant_is_of_type(body, G_VARIANT_TYPE("(u)"))) g_variant_get(body, "(u)", &id);
    // An id from a server that has lost the name is of no use.
    if (!call->service->adopt(g_dbus_message_get_sender(reply))) id = 0;
    g_object_unref(reply);
  }
  // Only ids with a client are tracked, so only those can be replaced or closed later.
  if (id && call->client) call->service->shown_[id] = call->client;
  call->shown(id);
}

void NotificationService::close(guint32 id) {
  // Only tracked ids are closed, and erasing first means a later NotificationClosed for it finds
  // nothing, so the client hears no gone. The call is sent with no reply handler.
  if (!shown_.erase(id) || owner_.empty()) return;
  g_dbus_connection_call(bus_, owner_.c_str(), kPath, kName, "CloseNotification", g_variant_new("(u)", id), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

// The id also loses replacement and closing, since both need it in shown_.
void NotificationService::forget(guint32 id) { shown_.erase(id); }

void NotificationService::owner_is(const std::string& owner) {
  if (owner == owner_) return;
  owner_ = owner;
  // shown_ is emptied before the clients hear gone, so anything they call back finds no old id.
  // For example, a restarted server first vanishes (owner ""), which reports every id, then
  // appears under a new unique name with the map already empty.
  auto gone = std::exchange(shown_, {});
  for (const auto& [id, client] : gone) client->gone(id);
}

bool NotificationService::adopt(const char* sender) {
  // Before the watch has told of an owner, the server that answers is the owner.
  if (owner_.empty() && sender) owner_is(sender);
  return sender && owner_ == sender;
}

void NotificationService::on_appeared(GDBusConnection*, const char*, const char* owner, gpointer self) {
  static_cast<NotificationService*>(self)->owner_is(owner);
}

void NotificationService::on_vanished(GDBusConnection*, const char*, gpointer self) {
  static_cast<NotificationService*>(self)->owner_is("");
}

void NotificationService::on_signal(GDBusConnection*, const char* sender, const char*, const char*,
                                    const char* signal, GVariant* parameters, gpointer self) {
  auto& service = *static_cast<NotificationService*>(self);
  // The subscription accepts any sender, so only the owner's unique name is let through.
  if (!sender || service.owner_ != sender) return;
  guint32 id = 0;
  if (g_str_equal(signal, "ActionInvoked") && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
    const char* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    auto it = service.shown_.find(id);
    // Only the "default" action key is reported; other keys and unknown ids are ignored.
    if (it != service.shown_.end() && g_str_equal(action, "default")) it->second->clicked(id);
  } else if (g_str_equal(signal, "NotificationClosed") && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
    // The close reason is read and discarded.
    g_variant_get(parameters, "(uu)", &id, nullptr);
    auto it = service.shown_.find(id);
    if (it == service.shown_.end()) return;
    NotificationClient* client = it->second;
    // Erased before gone is called, so the client's callbacks no longer find the id.
    service.shown_.erase(it);
    client->gone(id);
  }
}

}  // namespace weft::gtk
