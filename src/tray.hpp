#pragma once
// The tray icon and its menu, and bringing the window back.
#include "weft/app.hpp"

namespace merovin_app_lib {

// The set-up hook: the menu, the tray icon `main`, and at a start at log-on the window hidden.
weft::Result<void> setup_tray(weft::App& app);
// Shows, unminimizes and focuses the window `main`; every result is ignored.
void show_main_window(weft::App& app);
void on_tray_menu_event(weft::App& app, const weft::MenuEvent& event);
void on_tray_icon_event(weft::App& app, const weft::TrayIconEvent& event);

}  // namespace merovin_app_lib
