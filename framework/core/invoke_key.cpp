/*
 * Makes the pages' secret from eight 32-bit draws of std::random_device, each written as eight hex
 * digits, high nibble first, and compares keys by OR-ing every byte difference so the loop runs
 * the full length.
 */
#include "invoke_key.hpp"

#include <random>

namespace weft {

std::string make_invoke_key() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device source;  // the system's entropy (getrandom or /dev/urandom)
  std::string key;
  key.reserve(64);
  for (int i = 0; i < 8; ++i) {
    const uint32_t word = source();
    for (int shift = 28; shift >= 0; shift -= 4) key += kHex[(word >> shift) & 0xF];
  }
  return key;
}

bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace weft
