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
  static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
  return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
}

}  // namespace

std::string safe_file_name(std::string_view suggested) {
  if (const auto cut = suggested.find_last_of("/\\"); cut != std::string_view::npos) {
    suggested.remove_prefix(cut + 1);
  }
  std::string name;
  for (const char c : suggested) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name.push_back(c);
  }
  // Leading dots would hide the file (or make "." and ".."); trailing ones and
  // blanks are what other systems strip anyway.
  name = within_limit(trimmed(name));
  return name.empty() ? std::string(kFallback) : name;
}

std::string windows_file_name(std::string_view suggested) {
  std::string name = safe_file_name(suggested);
  for (char& c : name) {
    if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos) c = '_';
  }
  return windows_device(name) ? "_" + name : name;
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
