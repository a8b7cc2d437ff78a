#pragma once
// The web view covers the whole of a frameless window and takes every mouse
// message over it, so the resizing borders would never be found. Four thin,
// all but transparent child windows lie above it along the edges; they pass
// each hit test on to the window (HTTRANSPARENT), whose own hit test then
// finds the border, and the system resizes as over a frame.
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
