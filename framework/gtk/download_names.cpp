/*
 * Turns a suggested download name into a usable file name, then finds the first free variant of it
 * by numbering it before its extension, given a test for names already taken.
 */
#include "gtk/download_names.hpp"

namespace weft::gtk {
namespace {

constexpr std::string_view kFallback = "download";

bool trimmed_away(char c) { return c == ' ' || c == '.' || c == '\t'; }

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
  size_t begin = 0, end = name.size();
  while (begin < end && trimmed_away(name[begin])) ++begin;
  while (end > begin && trimmed_away(name[end - 1])) --end;
  name = name.substr(begin, end - begin);
  return name.empty() ? std::string(kFallback) : name;
}

std::string name_variant(std::string_view name, unsigned n) {
  if (n == 0) return std::string(name);
  auto dot = name.rfind('.');
  // A dot at index 0 starts a hidden name, not an extension: ".bashrc" with n=2 gives ".bashrc
  // (2)", while "a.tar.gz" gives "a.tar (2).gz".
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  std::string variant(name.substr(0, dot));
  variant.append(" (").append(std::to_string(n)).append(")").append(name.substr(dot));
  return variant;
}

// Tries n = 0, 1, 2… in turn and returns the first candidate that taken rejects, so it loops for
// as long as every candidate is taken.
std::string free_name(std::string_view name, const std::function<bool(const std::string&)>& taken) {
  for (unsigned n = 0;; ++n) {
    std::string candidate = name_variant(name, n);
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace weft::gtk
