#pragma once
// UTF-8 (the framework's text) to and from UTF-16 (the Win32 API's).
#include <string>
#include <string_view>

namespace weft::win32 {

std::wstring to_utf16(std::string_view text);
std::string to_utf8(std::wstring_view text);
// The system's text for an error code, and for GetLastError().
std::string error_text(unsigned long code);
std::string last_error_text();

}  // namespace weft::win32
