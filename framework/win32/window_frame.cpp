/*
 * Handles the window messages of a frameless window: the client area calculation, the shadow, and
 * hit-testing of its edges for resizing, all scaled to the window's DPI.
 */
#include "win32/window_frame.hpp"

#include <dwmapi.h>

namespace weft::win32 {

// MulDiv rounds: at 144 DPI, 5 logical pixels become 5*144/96 = 7.5, which rounds to 8.
int scaled(int logical, UINT dpi) { return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

void frameless_client_area(HWND hwnd, NCCALCSIZE_PARAMS& params) {
  // A window that is not maximized keeps the whole window as its client area.
  if (!::IsZoomed(hwnd)) return;
  const UINT dpi = ::GetDpiForWindow(hwnd);
  const int padding = ::GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
  const int x = ::GetSystemMetricsForDpi(SM_CXFRAME, dpi) + padding;
  const int y = ::GetSystemMetricsForDpi(SM_CYFRAME, dpi) + padding;
  RECT& client = params.rgrc[0];
  client.left += x;
  client.right -= x;
  client.top += y;
  client.bottom -= y;
}

void keep_shadow(HWND hwnd) {
  // A one-pixel bottom margin is enough for DWM to draw the shadow.
  const MARGINS margins{0, 0, 1, 0};
  ::DwmExtendFrameIntoClientArea(hwnd, &margins);
}

LRESULT frameless_hit_test(HWND hwnd, POINT at, bool resizable) {
  // A maximized or fixed-size window has no resizing borders.
  if (!resizable || ::IsZoomed(hwnd)) return HTCLIENT;
  RECT r;
  ::GetWindowRect(hwnd, &r);
  const UINT dpi = ::GetDpiForWindow(hwnd);
  const int edge = scaled(kResizeEdge, dpi), corner = scaled(kResizeCorner, dpi);
  const bool left = at.x < r.left + edge, right = at.x >= r.right - edge;
  const bool top = at.y < r.top + edge, bottom = at.y >= r.bottom - edge;
  // Near a corner along a side counts as the corner.
  const bool near_left = at.x < r.left + corner, near_right = at.x >= r.right - corner;
  const bool near_top = at.y < r.top + corner, near_bottom = at.y >= r.bottom - corner;
  // Corners are tested before sides. At 96 DPI (edge 5, corner 14), a point 3 pixels below the top
  // and 10 from the left is top and near_left, so it is HTTOPLEFT.
  if ((top && near_left) || (left && near_top)) return HTTOPLEFT;
  if ((top && near_right) || (right && near_top)) return HTTOPRIGHT;
  if ((bottom && near_left) || (left && near_bottom)) return HTBOTTOMLEFT;
  if ((bottom && near_right) || (right && near_bottom)) return HTBOTTOMRIGHT;
  if (top) return HTTOP;
  if (bottom) return HTBOTTOM;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  return HTCLIENT;
}

}  // namespace weft::win32
