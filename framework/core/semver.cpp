/*
 * Parses and prints a plain major.minor.patch version: exactly three dot-separated unsigned
 * decimals, none empty or with a leading zero and nothing after the third, so "1.02.3", "1.2" and
 * "1.2.3-beta" fail while "0.10.0" passes.
 */
#include <charconv>

#include "weft/context.hpp"

namespace weft {

Result<SemVer> SemVer::parse(std::string_view text) {
  unsigned parts[3] = {};
  std::string_view rest = text;
  for (int i = 0; i < 3; ++i) {
    const auto end = i < 2 ? rest.find('.') : rest.size();
    if (end == std::string_view::npos) return fail("invalid version \"" + std::string(text) + "\"");
    const std::string_view digits = rest.substr(0, end);
    const bool leading_zero = digits.size() > 1 && digits[0] == '0';
    auto [at, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parts[i]);
    if (digits.empty() || leading_zero || ec != std::errc() || at != digits.data() + digits.size()) {
      return fail("invalid version \"" + std::string(text) + "\"");
    }
    rest = i < 2 ? rest.substr(end + 1) : std::string_view();
  }
  return SemVer{parts[0], parts[1], parts[2]};
}

std::string SemVer::to_string() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace weft
