/*
 * Reduces a URI to the scheme, host and port that make up its origin, and tells whether a URI's
 * scheme is one handed to the system's handler.
 */
#include "gtk/uri_origin.hpp"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace weft::gtk {
namespace {

std::string lower(const char* text) {
  // A null text, such as a missing scheme, becomes the empty string.
  std::string s = text ? text : "";
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

std::string uri_origin(std::string_view uri) {
  // A blob address belongs to the origin of the document that made it.
  if (uri.size() > 5 && g_ascii_strncasecmp(uri.data(), "blob:", 5) == 0) return uri_origin(uri.substr(5));
  const std::string text(uri);
  GUri* parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return {};
  std::string origin;
  const char* host = g_uri_get_host(parsed);
  if (host && *host) {
    origin.append(lower(g_uri_get_scheme(parsed))).append("://").append(lower(host));
    if (const int port = g_uri_get_port(parsed); port != -1) origin.append(":").append(std::to_string(port));
  }
  g_uri_unref(parsed);
  return origin;
}

bool is_external_link(std::string_view uri) {
  const std::string text(uri);
  // Text without a valid scheme yields null, which lower turns into "", never an external link.
  char* scheme = g_uri_parse_scheme(text.c_str());
  const std::string s = lower(scheme);
  g_free(scheme);
  return s == "http" || s == "https" || s == "mailto";
}

}  // namespace weft::gtk
