#pragma once
#include <string>
#include <string_view>

namespace weft::gtk {

// "scheme://host[:port]" of an absolute URI, scheme and host in lower case;
// empty when the URI has no host (about:blank, data:, a malformed text). A
// blob: address has the origin of the address inside it.
std::string uri_origin(std::string_view uri);

// Whether a link may go to the system's default handler.
bool is_external_link(std::string_view uri);

}  // namespace weft::gtk
