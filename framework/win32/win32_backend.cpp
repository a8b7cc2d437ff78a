// The Windows backend of this build. The system web view's SDK cannot be had
// where this program is built, so there is no window to show: start-up says
// so, in a message box when there is no console to read the shell's error line.
#include <windows.h>

#include "weft/platform.hpp"
#include "weft/unavailable_backend.hpp"
#include "win32/utf.hpp"

namespace weft {
namespace {

bool has_error_output() {
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void announce(const std::string& app_name, const std::string& reason) {
  if (has_error_output()) return;
  ::MessageBoxW(nullptr, win32::to_utf16(reason + ".").c_str(), win32::to_utf16(app_name).c_str(),
                MB_OK | MB_ICONERROR);
}

}  // namespace

std::unique_ptr<Backend> make_platform_backend() {
  return std::make_unique<UnavailableBackend>("the system web view is not available in this build", announce);
}

}  // namespace weft
