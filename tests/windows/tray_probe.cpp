// Under Wine, whether a press at a point of the screen reaches a tray icon.
// Wine stands in for the X windows that hold a docked icon (the tray's panel
// and its socket) with windows of its own, sized once when they are made: a
// panel that grows after the icon docked keeps its old size there, and a
// press outside it never reaches the icon, though X shows the icon under the
// pointer. Prints the class of the window Wine finds at the point; exits 0
// when that is the icon itself.
//
//   merovin_tray_probe.exe X Y
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const POINT at{std::atol(argv[1]), std::atol(argv[2])};
  const HWND found = ::WindowFromPoint(at);
  char name[128] = "";
  if (found) ::GetClassNameA(found, name, sizeof name);
  RECT rect{};
  if (found) ::GetWindowRect(found, &rect);
  std::printf("at %ld,%ld: %s %ld,%ld-%ld,%ld\n", at.x, at.y, found ? name : "nothing", rect.left, rect.top,
              rect.right, rect.bottom);
  // Wine's icon window has no children; the stand-ins of X windows hold it.
  const bool icon = found && found != ::GetDesktopWindow() && !::GetWindow(found, GW_CHILD) &&
                    std::strcmp(name, "__wine_x11_foreign_window") != 0;
  return icon ? 0 : 1;
}
