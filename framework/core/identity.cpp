/*
 * Derives a lowercase short name from the last dot-separated part of an identifier, keeping
 * digits, "+" and "-" only after a first letter: "com.Example.2My-App" gives "my-app", and nothing
 * kept gives "app".
 */
#include "weft/identity.hpp"

namespace weft {

std::string app_short_name(std::string_view identifier) {
  const auto dot = identifier.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? identifier : identifier.substr(dot + 1);
  std::string name;
  for (char c : last) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool letter = c >= 'a' && c <= 'z';
    if (letter || (!name.empty() && ((c >= '0' && c <= '9') || c == '+' || c == '-'))) name += c;
  }
  return name.empty() ? "app" : name;
}

}  // namespace weft
