/*
 * Reports a start that cannot go on: a message box when standard error leads nowhere, or a line
 * that write_error_line writes as UTF-16 to a console and as UTF-8 bytes to anything else.
 */
#include "win32/fatal_notice.hpp"

#include <windows.h>

#include <cctype>
#include <cstdio>

#include "win32/utf.hpp"

namespace weft::win32 {

bool has_error_output() {
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  // A null handle, an invalid one or one of unknown type all count as no error output.
  return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void announce_fatal(const std::string& app_name, const std::string& reason) {
  if (has_error_output()) return;
  std::string text = reason;
  // Only the first byte is raised, so "cannot start" is shown as "Cannot start.".
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  show_error_box(app_name, text + ".");
}

void show_error_box(const std::string& app_name, const std::string& text) {
  ::MessageBoxW(nullptr, to_utf16(text).c_str(), to_utf16(app_name).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void write_error_line(const std::string& text) {
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) {
    const std::wstring line = to_utf16(text) + L"\n";
    DWORD written = 0;
    ::WriteConsoleW(handle, line.c_str(), static_cast<DWORD>(line.size()), &written, nullptr);
    return;
  }
  std::fputs((text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace weft::win32
