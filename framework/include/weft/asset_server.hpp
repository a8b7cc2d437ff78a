#pragma once
// The answer of the local origin to a web view's request for a path.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "weft/asset_provider.hpp"
#include "weft/backend.hpp"

namespace weft {

// Decodes %XX escapes (a malformed escape stays as written); bytes that are
// not valid UTF-8 become U+FFFD.
std::string percent_decode(std::string_view text);

// From the bytes' signature first, else from the name's extension.
std::string content_type_for(std::string_view name, std::span<const uint8_t> bytes);

// The whole answer: the first present of the name, the name + ".html", the
// name + "/index.html" and "index.html", its type and the
// Access-Control-Allow-Origin header naming origin; 500 without a page.
AssetResponse serve_asset(const AssetProvider& assets, std::string_view path, std::string_view origin);

}  // namespace weft
