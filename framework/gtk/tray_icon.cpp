#include "gtk/tray_icon.hpp"

#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>
#include <libayatana-appindicator/app-indicator.h>
#include <unistd.h>

#include "gtk/pixbuf.hpp"

// GtkStatusIcon is deprecated, yet it is the one GTK 3 way to an XEmbed tray
// icon that reports presses and releases with their buttons.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace weft::gtk {
namespace {

MouseButton button_of(guint button) {
  switch (button) {
    case GDK_BUTTON_SECONDARY: return MouseButton::Right;
    case GDK_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::Left;
  }
}

// Whether the session bus has a StatusNotifier watcher, which shows indicators.
bool status_notifier_watcher_present() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner",
                                                g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  gboolean present = FALSE;
  if (owned) {
    g_variant_get(owned, "(b)", &present);
    g_variant_unref(owned);
  }
  g_object_unref(bus);
  return present;
}

struct ItemData {
  TrayHandlers* handlers;
  std::string id;
};

// A widget put into the status icon's own window, not made yet: the window takes the icon's name.
gboolean name_tray_window(GSignalInvocationHint*, guint, const GValue* params, gpointer name) {
  auto* widget = static_cast<GtkWidget*>(g_value_get_object(&params[0]));
  if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkTrayIcon") == 0) {
    gtk_window_set_wmclass(GTK_WINDOW(widget), static_cast<const char*>(name), static_cast<const char*>(name));
  }
  return TRUE;
}

void on_activate(GtkMenuItem*, gpointer data) {
  auto* item = static_cast<ItemData*>(data);
  item->handlers->menu_event(item->id);
}

}  // namespace

TrayIcon::TrayIcon(const TraySpec& spec, TrayHandlers handlers) : spec_(spec), handlers_(std::move(handlers)) {
  build_menu();
  tray_present_ = watch_tray_selection();
  if (tray_present_) {
    make_status_icon();
  } else {
    make_indicator();
  }
}

TrayIcon::~TrayIcon() {
  if (fixes_event_base_ >= 0) gdk_window_remove_filter(nullptr, on_x_event, this);
  if (status_) {
    gtk_status_icon_set_visible(status_, FALSE);
    g_object_unref(status_);
  }
  drop_indicator();
  if (menu_) {
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
  }
}

bool TrayIcon::watch_tray_selection() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  GdkScreen* screen = gdk_display_get_default_screen(display);
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
  tray_selection_ = XInternAtom(x, name.c_str(), False);
  // The server reports a new owner before the tray announces itself to its
  // clients, so the indicator is gone before its own fallback could dock.
  int error_base = 0;
  if (XFixesQueryExtension(x, &fixes_event_base_, &error_base)) {
    XFixesSelectSelectionInput(x, GDK_WINDOW_XID(gdk_screen_get_root_window(screen)), tray_selection_,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    gdk_window_add_filter(nullptr, on_x_event, this);
  } else {
    fixes_event_base_ = -1;
  }
  return XGetSelectionOwner(x, tray_selection_) != None;
}

GdkFilterReturn TrayIcon::on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* tray = static_cast<TrayIcon*>(self);
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type != tray->fixes_event_base_ + XFixesSelectionNotify) return GDK_FILTER_CONTINUE;
  const auto* notify = reinterpret_cast<const XFixesSelectionNotifyEvent*>(event);
  if (notify->selection != tray->tray_selection_) return GDK_FILTER_CONTINUE;
  const bool present = notify->owner != None;
  // The status icon docks again by itself in a tray that comes back.
  if (present && !tray->status_) {
    tray->drop_indicator();
    tray->make_status_icon();
  }
  tray->set_presence(tray->tray_present_, present);
  return GDK_FILTER_CONTINUE;
}

void TrayIcon::set_presence(bool& flag, bool value) {
  const bool was = shown();
  flag = value;
  if (shown() != was && handlers_.shown_changed) handlers_.shown_changed();
}

void TrayIcon::build_menu() {
  menu_ = gtk_menu_new();
  g_object_ref_sink(menu_);
  for (const MenuItemSpec& spec : spec_.menu) {
    GtkWidget* item = gtk_menu_item_new_with_label(spec.text.c_str());
    gtk_widget_set_sensitive(item, spec.enabled);
    if (!spec.accelerator.empty()) {
      guint key = 0;
      GdkModifierType mods{};
      gtk_accelerator_parse(spec.accelerator.c_str(), &key, &mods);
      if (key) gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), key, mods);
    }
    g_signal_connect_data(item, "activate", G_CALLBACK(on_activate), new ItemData{&handlers_, spec.id},
                          [](gpointer p, GClosure*) { delete static_cast<ItemData*>(p); },
                          static_cast<GConnectFlags>(0));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
  }
  gtk_widget_show_all(menu_);
}

void TrayIcon::make_status_icon() {
  // GtkStatusIcon shows its icon's window as it makes it, and names a shown
  // icon only by making that window again, while the tray is still docking
  // the first one: GDK then thaws updates it never froze (a Gdk-CRITICAL at
  // every start). The name goes on the icon's window before it is made: as
  // the icon's image is put into it, which the status icon does first.
  const guint add = g_signal_lookup("add", GTK_TYPE_CONTAINER);
  const gulong naming =
      g_signal_add_emission_hook(add, 0, name_tray_window, const_cast<char*>(spec_.id.c_str()), nullptr);
  GdkPixbuf* pixbuf = spec_.icon ? pixbuf_from_image(*spec_.icon) : nullptr;
  status_ = pixbuf ? gtk_status_icon_new_from_pixbuf(pixbuf) : gtk_status_icon_new_from_icon_name("application-x-executable");
  if (pixbuf) g_object_unref(pixbuf);
  g_signal_remove_emission_hook(add, naming);
  gtk_status_icon_set_title(status_, spec_.tooltip.c_str());
  gtk_status_icon_set_tooltip_text(status_, spec_.tooltip.c_str());
  g_signal_connect(status_, "button-press-event", G_CALLBACK(on_button), this);
  g_signal_connect(status_, "button-release-event", G_CALLBACK(on_button), this);
  gtk_status_icon_set_visible(status_, TRUE);
}

gboolean TrayIcon::on_button(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
  auto* tray = static_cast<TrayIcon*>(self);
  TrayIconEvent out;
  out.button = button_of(event->button);
  out.x = event->x_root;
  out.y = event->y_root;
  switch (event->type) {
    case GDK_BUTTON_PRESS: out.kind = TrayIconEvent::Kind::Click; out.state = ButtonState::Down; break;
    case GDK_BUTTON_RELEASE: out.kind = TrayIconEvent::Kind::Click; out.state = ButtonState::Up; break;
    case GDK_2BUTTON_PRESS: out.kind = TrayIconEvent::Kind::DoubleClick; break;
    default: return TRUE;  // a triple press says nothing more
  }
  tray->handlers_.icon_event(out);
  // The menu opens after the event has been delivered, at the pointer.
  const bool opens = event->type == GDK_BUTTON_RELEASE &&
                     (event->button == GDK_BUTTON_SECONDARY ||
                      (event->button == GDK_BUTTON_PRIMARY && tray->spec_.menu_on_left_click));
  if (opens && !tray->spec_.menu.empty()) {
    gtk_menu_popup_at_pointer(GTK_MENU(tray->menu_), reinterpret_cast<GdkEvent*>(event));
  }
  return TRUE;
}

void TrayIcon::make_indicator() {
  // The indicator's host reads the image from a file.
  std::string icon_name = "application-x-executable";
  std::string dir;
  GdkPixbuf* pixbuf = spec_.icon ? pixbuf_from_image(*spec_.icon) : nullptr;
  if (pixbuf) {
    char* runtime = g_build_filename(g_get_user_runtime_dir(), "weft-tray", nullptr);
    dir = runtime;
    g_free(runtime);
    g_mkdir_with_parents(dir.c_str(), 0700);
    icon_name = "tray-" + std::to_string(getpid()) + "-" + spec_.id;
    icon_file_ = dir + "/" + icon_name + ".png";
    if (!gdk_pixbuf_save(pixbuf, icon_file_.c_str(), "png", nullptr, nullptr)) {
      icon_file_.clear();
      icon_name = "application-x-executable";
    }
    g_object_unref(pixbuf);
  }
  indicator_ = app_indicator_new(spec_.id.c_str(), icon_name.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  // It registers with the watcher later; a watcher that is there will take it.
  indicator_connected_ = status_notifier_watcher_present();
  g_signal_connect(indicator_, APP_INDICATOR_SIGNAL_CONNECTION_CHANGED, G_CALLBACK(on_indicator_connection), this);
  if (!icon_file_.empty()) app_indicator_set_icon_theme_path(indicator_, dir.c_str());
  app_indicator_set_title(indicator_, spec_.tooltip.c_str());
  app_indicator_set_menu(indicator_, GTK_MENU(menu_));
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
}

void TrayIcon::on_indicator_connection(AppIndicator*, gboolean connected, gpointer self) {
  auto* tray = static_cast<TrayIcon*>(self);
  tray->set_presence(tray->indicator_connected_, connected);
}

void TrayIcon::drop_indicator() {
  if (indicator_) {
    g_signal_handlers_disconnect_by_data(indicator_, this);
    // Passive first: its fallback icon leaves at once, whoever still holds the indicator.
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(indicator_);
    indicator_ = nullptr;
  }
  if (!icon_file_.empty()) unlink(icon_file_.c_str());
  icon_file_.clear();
  indicator_connected_ = false;
}

}  // namespace weft::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
