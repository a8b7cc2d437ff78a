/*
 * Asks Windows for the running module's full path in UTF-16, converts it to UTF-8, and enlarges
 * the buffer until the whole name fits.
 */
#include <windows.h>

#include <vector>

#include "autostart/executable_path.hpp"
#include "win32/utf.hpp"

namespace weft::autostart {

Result<std::string> executable_path() {
  // Long paths exceed MAX_PATH; grow until the name fits.
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::vector<wchar_t> buffer(size);
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), size);
    if (n == 0) return fail("cannot determine the program's path: " + win32::last_error_text());
    // A truncated name makes n equal size, so n below size means it fit. The sizes tried run 260,
    // 520 … 16640; the next doubling passes 32768 and ends the loop.
    if (n < size) return win32::to_utf8(std::wstring_view(buffer.data(), n));
  }
  return fail("cannot determine the program's path: it is too long");
}

}  // namespace weft::autostart
