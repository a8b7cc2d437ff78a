#pragma once
// The tray icon and its menu, bringing the window back, and hiding it to the
// tray on a close request while the close-to-tray flag is set.
#include <mutex>

#include "weft/app.hpp"

namespace merovin_app_lib::tray {

// The shell's one piece of shared state: whether closing the window hides it.
// Every read and write holds the lock for that one access only.
class CloseToTray {
 public:
  explicit CloseToTray(bool flag) : flag_(flag) {}
  bool get() const {
    std::lock_guard lock(mutex_);
    return flag_;
  }
  void set(bool flag) {
    std::lock_guard lock(mutex_);
    flag_ = flag;
  }

 private:
  mutable std::mutex mutex_;
  bool flag_;
};

// The set-up hook: the menu, the tray icon `main`, and at a start at log-on the window hidden.
weft::Result<void> setup_tray(weft::App& app);
// Shows, unminimizes and focuses the window `main`; every result is ignored.
void show_main_window(weft::App& app);
void on_tray_menu_event(weft::App& app, const weft::MenuEvent& event);
void on_tray_icon_event(weft::App& app, const weft::TrayIconEvent& event);
void on_close_requested(weft::Window& window, weft::WindowEvent& event);

}  // namespace merovin_app_lib::tray
