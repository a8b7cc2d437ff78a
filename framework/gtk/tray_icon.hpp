#pragma once
// A tray icon with its menu. On an XEmbed system tray it is a status icon
// that reports every press and release with its button; where there is no
// such tray it becomes an AppIndicator, which shows the same menu but gives
// no click events (the host opens the menu on any click). A tray that starts
// later (a panel that comes up after the program at log-on) takes the icon
// over from the indicator as soon as it claims the screen's tray selection.
#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <string>

#include "weft/backend.hpp"

typedef struct _AppIndicator AppIndicator;

namespace weft::gtk {

// Its handlers' shown_changed is called when shown() turns.
class TrayIcon final : public PlatformTray {
 public:
  TrayIcon(const TraySpec& spec, TrayHandlers handlers);
  ~TrayIcon() override;
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  bool is_indicator() const { return indicator_ != nullptr; }
  // Whether the desktop shows the icon: an XEmbed tray holds it, or a
  // StatusNotifier watcher takes the indicator. Where neither is there,
  // nothing on screen leads back to a hidden window.
  bool shown() const override { return status_ ? tray_present_ : indicator_connected_; }

 private:
  static gboolean on_button(GtkStatusIcon*, GdkEventButton*, gpointer self);
  static GdkFilterReturn on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static void on_indicator_connection(AppIndicator*, gboolean connected, gpointer self);
  // Watches the owner of the tray selection; answers whether there is one now.
  bool watch_tray_selection();
  void build_menu();
  void make_status_icon();
  void make_indicator();
  void drop_indicator();
  // Sets what the desktop shows and says so when shown() turned.
  void set_presence(bool& flag, bool value);

  TraySpec spec_;
  TrayHandlers handlers_;
  GtkWidget* menu_ = nullptr;
  GtkStatusIcon* status_ = nullptr;
  AppIndicator* indicator_ = nullptr;
  std::string icon_file_;  // the indicator's image, written for its host to read
  Atom tray_selection_ = None;  // _NET_SYSTEM_TRAY_S<screen>
  int fixes_event_base_ = -1;   // the XFixes extension's events, when it is there
  bool tray_present_ = false;
  bool indicator_connected_ = false;
};

}  // namespace weft::gtk
