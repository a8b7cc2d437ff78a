#pragma once
// Switches one of the web view's features, named by WebKit's identifier.
#include <webkit2/webkit2.h>

#include <string_view>

namespace weft::gtk {

// False when this WebKit has no feature of that name.
bool set_web_feature(WebKitSettings* settings, std::string_view identifier, bool enabled);

}  // namespace weft::gtk
