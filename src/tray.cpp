/*
 * Builds the tray icon and its three-item menu at set-up, sends menu and icon events back to the
 * main window, and hides that window after a start at log-on.
 */
#include "tray.hpp"

#include "launch.hpp"

namespace merovin_app_lib {

weft::Result<void> setup_tray(weft::App& app) {
  auto open = weft::MenuItem::create(app, "open", "Открыть Merovin", true);
  // Any item or menu that fails ends set-up with its error before a tray exists.
  if (!open) return weft::Error{open.error()};
  auto settings = weft::MenuItem::create(app, "settings", "Настройки", true);
  if (!settings) return weft::Error{settings.error()};
  auto quit = weft::MenuItem::create(app, "quit", "Выход", true);
  if (!quit) return weft::Error{quit.error()};
  auto menu = weft::Menu::with_items(app, {open.value(), settings.value(), quit.value()});
  if (!menu) return weft::Error{menu.error()};

  weft::TrayIconBuilder tray("main");
  // Left clicks do not open the menu; on_tray_icon_event turns a left release into showing the
  // window.
  tray.tooltip("Merovin").menu(menu.value()).show_menu_on_left_click(false);
  if (const auto& icon = app.default_window_icon()) tray.icon(*icon);
  tray.on_menu_event(on_tray_menu_event).on_tray_icon_event(on_tray_icon_event);
  if (auto built = tray.build(app); !built) return built;

  // The window is hidden only after the tray is built, so a log-on start always has a way back to
  // the window.
  if (launched_at_login(app)) {
    if (auto window = app.get_window("main")) (void)window->hide();
  }
  return {};
}

void show_main_window(weft::App& app) {
  auto window = app.get_window("main");
  if (!window) return;
  (void)window->show();
  (void)window->unminimize();
  (void)window->set_focus();
}

void on_tray_menu_event(weft::App& app, const weft::MenuEvent& event) {
  if (event.id == "open") {
    show_main_window(app);
  } else if (event.id == "settings") {
    show_main_window(app);
    (void)app.emit("tray-open-settings", nullptr);
  } else if (event.id == "quit") {
    (void)app.exit(0);
  }
}

void on_tray_icon_event(weft::App& app, const weft::TrayIconEvent& event) {
  // Only the release counts, so one click shows the window once, not on both press and release.
  const bool left_release = event.kind == weft::TrayIconEvent::Kind::Click &&
                            event.button == weft::MouseButton::Left && event.state == weft::ButtonState::Up;
  if (left_release) show_main_window(app);
}

}  // namespace merovin_app_lib
