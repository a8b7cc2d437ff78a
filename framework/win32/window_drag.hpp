#pragma once
// The page's drag region moves the window: start_dragging arms a move for the
// primary press that is down, and the move begins once the pointer leaves
// the system's drag rectangle with the button still held. A press released
// before that stays the page's, so the two presses of a double click on the
// region still reach it (and maximize).
#include <windows.h>

#include "weft/result.hpp"

namespace weft::win32 {

class WindowDrag {
 public:
  static constexpr UINT_PTR kTimer = 0x5744;  // WM_TIMER id on the window

  explicit WindowDrag(HWND window) : window_(window) {}
  Result<void> arm();
  // On each tick while armed.
  void tick();

 private:
  void disarm();

  HWND window_;
  POINT from_{};
  bool armed_ = false;
};

}  // namespace weft::win32
