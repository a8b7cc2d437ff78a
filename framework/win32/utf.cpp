/*
 * Converts between UTF-8 and UTF-16 with the Win32 code-page calls, and formats system error
 * messages.
 */
#include "win32/utf.hpp"

#include <windows.h>

namespace weft::win32 {

std::wstring to_utf16(std::string_view text) {
  if (text.empty()) return {};
  // A first call with no buffer returns the length needed; the second fills a string of exactly
  // that length, so no terminator is added.
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::string error_text(unsigned long code) {
  wchar_t* message = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  // The system allocates the buffer, freed with LocalFree; an unknown code gives no text.
  std::wstring text = n ? std::wstring(message, n) : L"";
  if (message) ::LocalFree(message);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.')) text.pop_back();
  // Trailing line breaks and periods are trimmed, so code 2 gives "The system cannot find the file
  // specified (error 2)"; a code without text gives "error N".
  if (text.empty()) return "error " + std::to_string(code);
  return to_utf8(text) + " (error " + std::to_string(code) + ")";
}

std::string last_error_text() { return error_text(::GetLastError()); }

}  // namespace weft::win32
