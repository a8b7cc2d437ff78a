/*
 * Answers a request path from the embedded assets. The path is reduced to an asset name, which is
 * tried as itself, as name.html, as name/index.html and finally as /index.html. The first hit is
 * served with a content type taken from its bytes or its extension. When even /index.html is
 * missing the answer is a 500 plain-text error. Every answer carries an
 * Access-Control-Allow-Origin header naming the given origin.
 */
#include "weft/asset_server.hpp"

#include <array>
#include <cctype>

namespace weft {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Every maximal invalid subsequence becomes one U+FFFD.
std::string utf8_lossy(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    const auto lead = static_cast<unsigned char>(in[i]);
    size_t length = 0;
    // The second-byte limits rule out overlong forms (after E0 and F0), surrogates (after ED) and
    // code points above U+10FFFF (after F4).
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) length = 1;
    else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    // Bytes that cannot start a sequence (continuation bytes, C0, C1, F5 to FF) each become one
    // U+FFFD.
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    size_t n = 1;
    while (n < length && i + n < in.size()) {
      const auto c = static_cast<unsigned char>(in[i + n]);
      const bool ok = n == 1 ? (c >= low && c <= high) : continuation(c);
      if (!ok) break;
      ++n;
    }
    // A sequence cut short by a bad byte or by the end is one U+FFFD, and scanning resumes at the
    // byte that stopped it: E2 82 41 gives U+FFFD, then "A".
    if (n == length) out.append(in.substr(i, n));
    else out += "\xEF\xBF\xBD";
    i += n;
  }
  return out;
}

// "/" + the components of name, split at "/" or "\", without empty or "." ones.
std::string to_key(std::string_view name) {
  std::string key;
  size_t start = 0;
  // The <= lets a trailing separator end the loop cleanly; "a\.\b//c" gives "/a/b/c", while ".."
  // is kept as a component.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") key.append("/").append(part);
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

// prefix must already be upper case, since only the bytes are upper-cased.
bool starts_with_ci(std::string_view bytes, std::string_view prefix) {
  if (bytes.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(bytes[i])) != prefix[i]) return false;
  }
  return true;
}

bool looks_like_html(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  while (!bytes.empty() && (bytes[0] == ' ' || bytes[0] == '\t' || bytes[0] == '\n' || bytes[0] == '\r' ||
                            bytes[0] == '\f')) {
    bytes.remove_prefix(1);
  }
  if (bytes.substr(0, 4) == "<!--") return true;
  static constexpr std::array<std::string_view, 16> kTags = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1",   "<DIV", "<FONT",
      "<TABLE",         "<A",    "<STYLE", "<TITLE", "<B",      "<BODY", "<BR",  "<P"};
  for (std::string_view tag : kTags) {
    // The tag must be followed by a space or '>', so "<BR/>" and "<Bold" do not count, nor does a
    // tag at the very end of the data.
    if (starts_with_ci(bytes, tag) && bytes.size() > tag.size() && (bytes[tag.size()] == ' ' || bytes[tag.size()] == '>')) {
      return true;
    }
  }
  return false;
}

// Empty when the signature says nothing beyond (at most) plain text.
std::string_view sniff(std::span<const uint8_t> data) {
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return "audio/x-wav";
  if (bytes.substr(0, 4) == "OggS") return "audio/ogg";
  if (bytes.substr(0, 3) == "ID3") return "audio/mpeg";
  // 0xFF followed by three set bits is an MPEG frame sync; version 1 and layer 0 are reserved
  // values. 0xFF 0xFB gives version 3 and layer 1, so it counts.
  if (data.size() >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0) {
    const unsigned version = (data[1] >> 3) & 3, layer = (data[1] >> 1) & 3;
    if (version != 1 && layer != 0) return "audio/mpeg";  // an MPEG audio frame header
  }
  if (looks_like_html(bytes)) return "text/html";
  return {};
}

std::string_view type_of_extension(std::string_view ext) {
  struct Entry {
    std::string_view ext, type;
  };
  static constexpr std::array<Entry, 16> kTypes = {{
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"bin", "application/octet-stream"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  }};
  for (const Entry& entry : kTypes) {
    if (entry.ext == ext) return entry.type;
  }
  // Unknown or differently cased extensions, "mp3" and "CSS" among them, are typed as HTML.
  return "text/html";
}

// The asset name a request path asks for: one trailing "/" dropped, decoded,
// without its leading "/"; the empty name is the page.
std::string requested_name(std::string_view path) {
  // For example, "/" and "" both give "index.html", and "/about/" gives "about".
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string name = percent_decode(path);
  if (name.empty()) return "index.html";
  if (name.front() == '/') name.erase(0, 1);
  return name;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits after the %; anything else, like "%zz", is kept literally.
    // The decoded bytes then go through utf8_lossy, so "%FF" becomes U+FFFD.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return utf8_lossy(bytes);
}

std::string content_type_for(std::string_view name, std::span<const uint8_t> bytes) {
  const auto dot = name.rfind('.');
  // A name without a dot is looked up whole, so "css" is typed as "x.css" would be.
  const std::string_view ext = dot == std::string_view::npos ? name : name.substr(dot + 1);
  // SVG is not sniffed: it is text that may begin with "<!--", which would sniff as text/html.
  if (ext != "svg") {
    if (std::string_view sniffed = sniff(bytes); !sniffed.empty()) return std::string(sniffed);
  }
  return std::string(type_of_extension(ext));
}

AssetResponse serve_asset(const AssetProvider& assets, std::string_view path, std::string_view origin) {
  AssetResponse response;
  const std::string name = requested_name(path);
  // For the name "about": "/about", "/about.html", "/about/index.html", then "/index.html"; a key
  // whose data fails to decode also falls through to the next one.
  for (const std::string& key : {to_key(name), to_key(name + ".html"), to_key(name + "/index.html"),
                                 std::string("/index.html")}) {
    auto bytes = assets.get(key);
    if (!bytes) continue;
    // The type follows the requested name, not the fallback that answered it.
    response.content_type = content_type_for(name, *bytes);
    response.body = std::move(*bytes);
    response.headers["Content-Type"] = response.content_type;
    response.headers["Access-Control-Allow-Origin"] = std::string(origin);
    return response;
  }
  // Reached only when the table has no decodable /index.html.
  const std::string error = "asset not found: index.html";
  response.status = 500;
  response.content_type = "text/plain";
  response.body.assign(error.begin(), error.end());
  response.headers["Content-Type"] = response.content_type;
  response.headers["Access-Control-Allow-Origin"] = std::string(origin);
  return response;
}

}  // namespace weft
