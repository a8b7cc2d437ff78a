#pragma once
// The web view covers the whole of a frameless window and takes every mouse
// message over it, so the resizing borders would never be found. Four thin,
// all but transparent child windows lie above it along the edges: over one,
// the pointer shows the border's sizing cursor, and a press hands the window
// the border that the window's own hit test finds there, so the system
// resizes it as from a frame.
#include <windows.h>

#include <array>

namespace weft::win32 {

class EdgeZones {
 public:
  explicit EdgeZones(HWND window);
  ~EdgeZones();
  EdgeZones(const EdgeZones&) = delete;
  EdgeZones& operator=(const EdgeZones&) = delete;

  // Along the client area's edges, above every other child; hidden while
  // the window is maximized.
  void layout();

 private:
  HWND window_;
  std::array<HWND, 4> zones_{};
};

}  // namespace weft::win32
