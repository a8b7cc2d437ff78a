/*
 * Splits a URL text into a lower-cased scheme and host, a port with the scheme's default removed,
 * and the path without percent-decoding; url_origin and is_external_link both decide from that
 * split.
 */
#include "win32/url_parts.hpp"

#include <algorithm>
#include <cctype>

namespace weft::win32 {
namespace {

std::string lower(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The first character must be a letter; later ones may also be digits, '+', '-' or '.'.
bool scheme_char(char c, bool first) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || (!first && (std::isdigit(u) || c == '+' || c == '-' || c == '.'));
}

int default_port(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return -1;
}

}  // namespace

std::optional<UrlParts> parse_url(std::string_view url) {
  const auto colon = url.find(':');
  // A leading colon, or none at all, means no scheme.
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  for (size_t i = 0; i < colon; ++i) {
    if (!scheme_char(url[i], i == 0)) return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const auto end = rest.find('/');
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // User information up to the last '@' is dropped.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // A colon after the last "]" (an IPv6 address's end) starts the port.
    const auto bracket = authority.rfind(']');
    const auto port_colon = authority.rfind(':');
    // For "[::1]:8080" the last colon follows the bracket, giving port 8080 and host "[::1]"; for
    // "[::1]" it precedes it, so no port.
    if (port_colon != std::string_view::npos && (bracket == std::string_view::npos || port_colon > bracket)) {
      const std::string_view digits = authority.substr(port_colon + 1);
      authority = authority.substr(0, port_colon);
      // An empty port, as in "host:", leaves -1.
      if (!digits.empty()) {
        if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          return std::nullopt;
        }
        parts.port = std::stoi(std::string(digits));
        if (parts.port > 65535) return std::nullopt;
        if (parts.port == default_port(parts.scheme)) parts.port = -1;
      }
    }
    parts.host = lower(authority);
  }
  parts.path = std::string(rest);
  return parts;
}

std::string url_origin(std::string_view url) {
  auto parts = parse_url(url);
  if (!parts) return {};
  // A blob address belongs to the origin of the document that made it.
  if (parts->scheme == "blob") return url_origin(url.substr(5));
  if (parts->host.empty()) return {};
  std::string origin;  // appended piece by piece: GCC 12 warns on a chain of additions
  origin.append(parts->scheme).append("://").append(parts->host);
  if (parts->port != -1) origin.append(":").append(std::to_string(parts->port));
  return origin;
}

bool is_external_link(std::string_view url) {
  auto parts = parse_url(url);
  if (!parts) return false;
  if (parts->scheme == "mailto") return true;
  return (parts->scheme == "http" || parts->scheme == "https") && !parts->host.empty();
}

}  // namespace weft::win32
