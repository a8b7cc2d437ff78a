#pragma once
// A window without the system's frame that still behaves as a framed one:
// its client area is the whole window, the system's shadow stays (the frame
// extended one pixel into the client area), and its edges and corners are
// hit-tested as resizing borders, a band of the same width as the edge zones
// that hold it clear of the web view.
#include <windows.h>

namespace weft::win32 {

// Logical pixels, scaled by the window's DPI.
constexpr int kResizeEdge = 5;     // the resizing band along each side
constexpr int kResizeCorner = 14;  // a corner's length along each side

int scaled(int logical, UINT dpi);

// WM_NCCALCSIZE with wParam TRUE: no non-client area; a maximized window
// keeps out of the monitor's edges the frame that the system puts beyond them.
void frameless_client_area(HWND hwnd, NCCALCSIZE_PARAMS& params);
// The shadow of a frameless window.
void keep_shadow(HWND hwnd);
// WM_NCHITTEST for a frameless window: a resizing border near an edge
// (unless maximized or not resizable), else the client area.
LRESULT frameless_hit_test(HWND hwnd, POINT screen_point, bool resizable);

}  // namespace weft::win32
