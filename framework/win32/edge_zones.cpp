/*
 * Keeps four child windows, one along each client-area edge, above a frameless window's web view.
 * layout places them as top, bottom, left and right strips, kResizeEdge wide after scaling, and
 * hides them while the window is maximized. zone_proc asks the parent's frameless hit test which
 * border lies under the pointer, shows that border's cursor, and on a press hands the border to
 * the parent as a non-client press.
 */
#include "win32/edge_zones.hpp"

#include "win32/window_frame.hpp"

namespace weft::win32 {
namespace {

constexpr wchar_t kZoneClass[] = L"WeftEdgeZone";

LPCWSTR cursor_of(LRESULT border) {
  switch (border) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}

// The hit test is given screen coordinates and always treats the window as resizable, since zones
// exist only for resizable windows.
LRESULT border_under_pointer(HWND zone, POINT* at) {
  ::GetCursorPos(at);
  return frameless_hit_test(::GetParent(zone), *at, true);
}

LRESULT CALLBACK zone_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  POINT at{};
  switch (message) {
    case WM_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, cursor_of(border_under_pointer(hwnd, &at))));
      return TRUE;
    case WM_LBUTTONDOWN: {
      const LRESULT border = border_under_pointer(hwnd, &at);
      // A press over a spot that the hit test calls client area is ignored.
      if (border == HTCLIENT) return 0;
      // Posted: the system's sizing starts once this press is handled.
      ::ReleaseCapture();
      ::PostMessageW(::GetParent(hwnd), WM_NCLBUTTONDOWN, static_cast<WPARAM>(border), MAKELPARAM(at.x, at.y));
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return ::DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

void register_class() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = zone_proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kZoneClass;
  ::RegisterClassExW(&wc);  // already registered by an earlier window: fine
}

}  // namespace

EdgeZones::EdgeZones(HWND window) : window_(window) {
  register_class();
  for (HWND& zone : zones_) {
    // Layered with an alpha of 1: drawn as nothing, yet it holds the pointer.
    zone = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_NOACTIVATE, kZoneClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                             window_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (zone) ::SetLayeredWindowAttributes(zone, 0, 1, LWA_ALPHA);
  }
}

EdgeZones::~EdgeZones() {
  for (HWND zone : zones_) {
    if (zone && ::IsWindow(zone)) ::DestroyWindow(zone);
  }
}

void EdgeZones::layout() {
  RECT client;
  ::GetClientRect(window_, &client);
  const int w = client.right, h = client.bottom;
  const int e = scaled(kResizeEdge, ::GetDpiForWindow(window_));
  // The order matches the indexes in zones_: top, bottom, left, right. The strips overlap at the
  // corners.
  const RECT places[4] = {{0, 0, w, e}, {0, h - e, w, h}, {0, 0, e, h}, {w - e, 0, w, h}};
  const bool shown = !::IsZoomed(window_);
  for (size_t i = 0; i < zones_.size(); ++i) {
    if (!zones_[i]) continue;
    const RECT& r = places[i];
    ::SetWindowPos(zones_[i], HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
}

}  // namespace weft::win32
