// Any suggested name, through the rule that names a saved download on Linux
// and on Windows: the name is UTF-8 with no control character (C0, DEL, C1),
// no bidirectional control and no folder separator; it is never empty, never
// its extension alone, never hidden, never a Windows device; it stays within
// 255 bytes (Linux) and 255 UTF-16 units (Windows) with any variant number
// the download folder may add; and cleaning it again changes nothing.
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "weft/download_names.hpp"

namespace {

void require(bool holds) {
  if (!holds) __builtin_trap();
}

bool shows(gunichar c) {
  const bool bidi = c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
                    (c >= 0x2066 && c <= 0x2069);
  return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !bidi;
}

void require_plain_name(const std::string& name) {
  require(g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr));
  for (const char* p = name.c_str(); *p; p = g_utf8_next_char(p)) require(shows(g_utf8_get_char(p)));
  require(name.find_first_of("/\\") == std::string::npos);
  require(!name.empty() && name.front() != '.' && name.front() != ' ' && name.back() != '.' && name.back() != ' ');
  const std::string longest = weft::name_variant(name, 4294967295u);
  require(longest.size() <= 255);
  glong units = 0;
  gunichar2* utf16 = g_utf8_to_utf16(longest.c_str(), -1, nullptr, &units, nullptr);
  require(utf16 && units <= 255);
  g_free(utf16);
}

bool windows_device(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == device) return true;
  }
  if (stem.rfind("COM", 0) != 0 && stem.rfind("LPT", 0) != 0) return false;
  const std::string number = stem.substr(3);
  return (number.size() == 1 && std::isdigit(static_cast<unsigned char>(number[0]))) || number == "\u00B9" ||
         number == "\u00B2" || number == "\u00B3";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view suggested(reinterpret_cast<const char*>(data), size);
  const std::string name = weft::safe_file_name(suggested);
  require_plain_name(name);
  require(weft::safe_file_name(name) == name);
  const std::string windows = weft::windows_file_name(suggested);
  require_plain_name(windows);
  require(windows.find_first_of("<>:\"|?*") == std::string::npos);
  require(!windows_device(windows));
  require(weft::windows_file_name(windows) == windows);
  return 0;
}
