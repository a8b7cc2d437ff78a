/*
 * Installs the media script, which runs in local top-frame documents before their own code.
 */
#include "gtk/local_media.hpp"

#include "gtk/local_scripts.hpp"
#include "page_scripts.hpp"  // generated from local_media.js

namespace weft::gtk {

void play_local_media(WebKitWebView* view, const std::string& local_origin) {
  add_local_script(view, local_origin, page_scripts::local_media);
}

}  // namespace weft::gtk
