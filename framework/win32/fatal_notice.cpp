#include "win32/fatal_notice.hpp"

#include <windows.h>

#include <cctype>

#include "win32/utf.hpp"

namespace weft::win32 {

bool has_error_output() {
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void announce_fatal(const std::string& app_name, const std::string& reason) {
  if (has_error_output()) return;
  std::string text = reason;
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  ::MessageBoxW(nullptr, to_utf16(text + ".").c_str(), to_utf16(app_name).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace weft::win32
