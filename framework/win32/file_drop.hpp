#pragma once
// Files dragged onto the window from another program are taken by the window
// itself (the web view is told to refuse drops from outside) and reported as
// the window's drag-and-drop event; they never reach the page.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace weft::win32 {

void take_file_drops(HWND window);
// The dropped files' paths (UTF-8); the drop is let go.
std::vector<std::string> dropped_files(HDROP drop);

}  // namespace weft::win32
