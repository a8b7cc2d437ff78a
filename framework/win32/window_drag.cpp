#include "win32/window_drag.hpp"

#include <cstdlib>

namespace weft::win32 {
namespace {

bool primary_down() {
  const int button = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (::GetAsyncKeyState(button) & 0x8000) != 0;
}

}  // namespace

Result<void> WindowDrag::arm() {
  if (!primary_down()) return fail("no primary button press to move the window with");
  ::GetCursorPos(&from_);
  armed_ = true;
  // The pointer is over the web view, whose messages are not ours: it is watched.
  ::SetTimer(window_, kTimer, USER_TIMER_MINIMUM, nullptr);
  return {};
}

void WindowDrag::disarm() {
  armed_ = false;
  ::KillTimer(window_, kTimer);
}

void WindowDrag::tick() {
  if (!armed_) return disarm();
  if (!primary_down()) return disarm();
  POINT at{};
  ::GetCursorPos(&at);
  if (std::abs(at.x - from_.x) <= ::GetSystemMetrics(SM_CXDRAG) / 2 &&
      std::abs(at.y - from_.y) <= ::GetSystemMetrics(SM_CYDRAG) / 2) {
    return;
  }
  disarm();
  // The system's own move, as from a title bar: it follows the pointer until the release.
  ::ReleaseCapture();
  ::SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(from_.x, from_.y));
}

}  // namespace weft::win32
