#include "weft/download_names.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace weft {
namespace {

constexpr std::string_view kFallback = "download";
// File systems take 255 bytes a name: this leaves room for a " (N)" variant.
constexpr size_t kMaxNameBytes = 200;
// A longer tail after the last dot is not an extension worth keeping whole.
constexpr size_t kMaxExtensionBytes = 16;

bool trimmed_away(char c) { return c == ' ' || c == '.' || c == '\t'; }

std::string trimmed(const std::string& name) {
  size_t begin = 0, end = name.size();
  while (begin < end && trimmed_away(name[begin])) ++begin;
  while (end > begin && trimmed_away(name[end - 1])) --end;
  return name.substr(begin, end - begin);
}

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at the start of s, its code
// point in cp; 0 for a byte that begins none.
size_t utf8_char(std::string_view s, char32_t& cp) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  if (lead < 0x80) length = 1, cp = lead;
  else if (lead >= 0xC2 && lead <= 0xDF) length = 2, cp = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, cp = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, cp = lead & 0x07;
  else return 0;
  if (s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (!continuation_byte(s[i])) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and what lies past Unicode are no characters.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return length;
}

// Characters that do something instead of showing: the C0 and C1 controls
// and DEL, and the bidirectional controls, which would show a name in
// another order than it has ("\u202Egnp.exe" reads as "exe.png").
bool control(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// s without its controls and without the bytes that are no UTF-8 character.
std::string without_controls(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    char32_t cp = 0;
    const size_t length = utf8_char(s, cp);
    if (length > 0 && !control(cp)) out.append(s.substr(0, length));
    s.remove_prefix(length > 0 ? length : 1);
  }
  return out;
}

char first_shown(std::string_view s) {
  const size_t at = s.find_first_not_of(" \t");
  return at == std::string_view::npos ? '\0' : s[at];
}

// Shortens the part before the extension, never inside a UTF-8 character.
std::string within_limit(const std::string& name) {
  if (name.size() <= kMaxNameBytes) return name;
  const size_t dot = name.rfind('.');
  const bool has_extension = dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxExtensionBytes;
  const std::string extension = has_extension ? name.substr(dot) : std::string();
  size_t keep = kMaxNameBytes - extension.size();
  while (keep > 0 && continuation_byte(name[keep])) --keep;
  return trimmed(name.substr(0, keep)) + extension;
}

bool windows_device(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
  static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
  if (stem.rfind("COM", 0) != 0 && stem.rfind("LPT", 0) != 0) return false;
  // Windows takes the superscript digits one to three (UTF-8 here) as digits too.
  const std::string_view number = std::string_view(stem).substr(3);
  static constexpr std::array<std::string_view, 3> kSuperscripts = {"\u00B9", "\u00B2", "\u00B3"};
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') ||
         std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}

}  // namespace

std::string safe_file_name(std::string_view suggested) {
  if (const auto cut = suggested.find_last_of("/\\"); cut != std::string_view::npos) {
    suggested.remove_prefix(cut + 1);
  }
  std::string name = without_controls(suggested);
  // Leading dots would hide the file (or make "." and ".."); trailing ones and
  // blanks are what other systems strip anyway.
  const bool only_extension_left = first_shown(name) == '.' && first_shown(suggested) != '.';
  name = trimmed(name);
  // What was before the extension is gone: the name keeps a base that shows.
  if (only_extension_left && !name.empty()) name = std::string(kFallback) + "." + name;
  name = within_limit(name);
  return name.empty() ? std::string(kFallback) : name;
}

std::string windows_file_name(std::string_view suggested) {
  std::string name = safe_file_name(suggested);
  for (char& c : name) {
    if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos) c = '_';
  }
  // Shortened again if need be: the mark keeps the name within its limit too.
  return windows_device(name) ? safe_file_name("_" + name) : name;
}

std::string name_variant(std::string_view name, unsigned n) {
  if (n == 0) return std::string(name);
  auto dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  std::string variant(name.substr(0, dot));
  variant.append(" (").append(std::to_string(n)).append(")").append(name.substr(dot));
  return variant;
}

std::string free_name(std::string_view name, const std::function<bool(const std::string&)>& taken) {
  for (unsigned n = 0;; ++n) {
    std::string candidate = name_variant(name, n);
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace weft
