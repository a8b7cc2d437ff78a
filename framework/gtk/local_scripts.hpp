#pragma once
// Scripts that the page world of local documents runs before their own code;
// documents of any other origin never get them.
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace weft::gtk {

void add_local_script(WebKitWebView* view, const std::string& local_origin, std::string_view source);

}  // namespace weft::gtk
