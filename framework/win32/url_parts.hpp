#pragma once
// The parts of a URL that the backend decides on: its origin, the path of a
// request for the local origin, and whether a link may leave the program.
// No Windows API here, so the rules are tested on any system.
#include <optional>
#include <string>
#include <string_view>

namespace weft::win32 {

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case; empty for a URL without an authority
  int port = -1;       // -1: none given, or the scheme's default
  std::string path;    // as written (still percent-encoded), without query and fragment
};

// Empty for a text that has no scheme.
std::optional<UrlParts> parse_url(std::string_view url);

// "scheme://host[:port]"; empty when the URL has no host (about:blank,
// data:, mailto:, a malformed text). A blob: URL has the origin of the URL
// inside it.
std::string url_origin(std::string_view url);

// Whether a link may go to the system's default handler: http, https, mailto.
bool is_external_link(std::string_view url);

}  // namespace weft::win32
