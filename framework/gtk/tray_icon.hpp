#pragma once
// A tray icon with its menu. On an XEmbed system tray it is a status icon
// that reports every press and release with its button; where there is no
// such tray it becomes an AppIndicator, which shows the same menu but gives
// no click events (the host opens the menu on any click).
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "weft/backend.hpp"

typedef struct _AppIndicator AppIndicator;

namespace weft::gtk {

struct TrayHandlers {
  std::function<void(const TrayIconEvent&)> icon_event;
  std::function<void(const std::string& item_id)> menu_event;
};

class TrayIcon {
 public:
  TrayIcon(const TraySpec& spec, TrayHandlers handlers);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Whether a desktop's XEmbed tray is there to take a status icon.
  static bool xembed_tray_present();
  bool is_indicator() const { return indicator_ != nullptr; }

 private:
  static gboolean on_button(GtkStatusIcon*, GdkEventButton*, gpointer self);
  void build_menu();
  void make_status_icon();
  void make_indicator();

  TraySpec spec_;
  TrayHandlers handlers_;
  GtkWidget* menu_ = nullptr;
  GtkStatusIcon* status_ = nullptr;
  AppIndicator* indicator_ = nullptr;
  std::string icon_file_;  // the indicator's image, written for its host to read
};

}  // namespace weft::gtk
