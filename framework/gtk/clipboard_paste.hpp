#pragma once
// The web view gives a page no files for a paste of a picture (an image/png
// clipboard target) or of a file list (text/uri-list), where a browser gives
// the pasted files. Here the paste key of a local document is held while the
// clipboard's targets are asked for: files it offers (pasted_files.hpp says
// which) reach the page as a paste event that holds them (paste_event.js);
// the key goes on to the web view as it came when there are none, or when
// the page does not take them, so every other paste stays the web view's own.
#include <webkit2/webkit2.h>

#include <string>

namespace weft::gtk {

// Before the view's first load.
void paste_clipboard_files(WebKitWebView* view, const std::string& local_origin);

}  // namespace weft::gtk
