/*
 * Vetoes a close and hides the window instead, only while CloseToTray is managed and reads true.
 */
#include "close_to_tray.hpp"

namespace merovin_app_lib {

void on_close_requested(weft::Window& window, weft::WindowEvent& event) {
  if (!event.is_close_requested()) return;
  const CloseToTray* flag = window.app().state<CloseToTray>();
  if (!flag || !flag->get()) return;  // the close goes ahead
  event.prevent_close();
  (void)window.hide();
}

}  // namespace merovin_app_lib
