// A notification service for the real-window tests: owns
// org.freedesktop.Notifications on the session bus it is started on, prints
// one line per call ("notify ID REPLACES SILENT APP|TITLE|BODY", "close ID"),
// a line "image ID WIDTHxHEIGHT MD5" for a notification with image data
// (the MD5 of its RGBA bytes), and
// takes commands on standard input: "click ID" invokes the default action.
// Prints "ready" once it owns the name.
#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {

// D-Bus introspection data; main registers its first and only interface, and on_call dispatches on
// the method name.
constexpr const char* kInterface = R"XML(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)XML";

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kName = "org.freedesktop.Notifications";

// The shared connection that emit sends signals on; main sets it before anything is registered.
GDBusConnection* g_bus = nullptr;
// The last id handed out; it is pre-incremented, so ids start at 1.
guint32 g_next = 0;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void emit(const char* signal, GVariant* args) {
  g_dbus_connection_emit_signal(g_bus, nullptr, kPath, kName, signal, args, nullptr);
}

// Serves every method of the interface; a call that is none of Notify, CloseNotification or
// GetCapabilities falls to the final branch and gets the fixed server information.
void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* params,
             GDBusMethodInvocation* invocation, gpointer) {
  if (g_str_equal(method, "Notify")) {
    const char *app, *icon, *summary, *body;
    guint32 replaces;
    GVariant *actions, *hints;
    gint32 timeout;
    // The strings taken with &s borrow from params and are valid only during this call; actions
    // and hints are new references, released below.
    g_variant_get(params, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
    gboolean silent = FALSE;
    // A missing or non-boolean suppress-sound hint leaves silent false, so the line says "sound".
    g_variant_lookup(hints, "suppress-sound", "b", &silent);
    // A nonzero replaces id is answered as the id itself, without touching the counter: the first
    // Notify with replaces 0 gets 1, and a later one replacing 1 also gets 1 while g_next stays 1.
    const guint32 id = replaces ? replaces : ++g_next;
    say("notify " + std::to_string(id) + " " + std::to_string(replaces) + " " + (silent ? "silent" : "sound") + " " +
        app + "|" + summary + "|" + body);
    gint32 width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    gboolean alpha = FALSE;
    GVariant* pixels = nullptr;
    // Only an image-data hint of exactly this tuple type is reported; the checksum covers every
    // byte of the array as sent, whatever the stride.
    if (g_variant_lookup(hints, "image-data", "(iiibii@ay)", &width, &height, &stride, &alpha, &bits, &channels, &pixels)) {
      gsize size = 0;
      const void* data = g_variant_get_fixed_array(pixels, &size, 1);
      gchar* md5 = g_compute_checksum_for_data(G_CHECKSUM_MD5, static_cast<const guchar*>(data), size);
      say("image " + std::to_string(id) + " " + std::to_string(width) + "x" + std::to_string(height) + " " + md5);
      g_free(md5);
      g_variant_unref(pixels);
    }
    g_variant_unref(actions);
    g_variant_unref(hints);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  } else if (g_str_equal(method, "CloseNotification")) {
    guint32 id;
    g_variant_get(params, "(u)", &id);
    say("close " + std::to_string(id));
    // Tells listeners the notification closed, with reason code 3, for any id, known or not.
    emit("NotificationClosed", g_variant_new("(uu)", id, 3));
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (g_str_equal(method, "GetCapabilities")) {
    const char* caps[] = {"actions", "body", "body-markup", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
  } else {
    // Reached by GetServerInformation; the four strings are fixed.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "weft", "1", "1.2"));
  }
}

// Reads one command per wakeup; any status but a full line, including end of input, removes the
// watch, after which clicks can no longer be sent while D-Bus calls are still served.
gboolean on_line(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* line = nullptr;
  if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) return G_SOURCE_REMOVE;
  guint32 id = 0;
  // Lines other than "click ID" are ignored; "click 7" emits ActionInvoked for 7 with the
  // "default" action, even if 7 was never notified.
  if (std::sscanf(line, "click %u", &id) == 1) emit("ActionInvoked", g_variant_new("(us)", id, "default"));
  g_free(line);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
  GError* error = nullptr;
  g_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!g_bus) {
    std::fprintf(stderr, "no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  // Static because the vtable must stay valid for as long as the object is registered.
  static const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
  // Registered before the name is requested, so a call that arrives once "ready" is printed finds
  // the object.
  g_dbus_connection_register_object(g_bus, kPath, node->interfaces[0], &vtable, nullptr, nullptr, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // Prints "ready" when the name is acquired; quits the loop when the name is lost or cannot be
  // had, which makes main return 0.
  g_bus_own_name_on_connection(
      g_bus, kName, G_BUS_NAME_OWNER_FLAGS_NONE, [](GDBusConnection*, const char*, gpointer) { say("ready"); },
      [](GDBusConnection*, const char*, gpointer l) { g_main_loop_quit(static_cast<GMainLoop*>(l)); }, loop, nullptr);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_line, nullptr);
  g_main_loop_run(loop);
  return 0;
}
