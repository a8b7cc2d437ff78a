#pragma once
// The reason phrase of an HTTP status, for the answers the web view is given:
// never empty, since the web view's runtime refuses an answer without one.
#include <string_view>

namespace weft::win32 {

// The registered phrase of status, else its class's ("Client Error" for an
// unregistered 4xx), else "Unknown".
std::string_view reason_phrase(int status);

}  // namespace weft::win32
