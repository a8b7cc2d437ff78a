#pragma once
// The web view gives a page no files for a paste of a picture (an image/png
// clipboard target) or of a file list (text/uri-list), where a browser gives
// the pasted files. Here the paste key of a local document is held while the
// clipboard's targets are asked for: files it offers (pasted_files.hpp says
// which) reach the page as a paste event that holds them (paste_event.js);
// the key goes on to the web view as it came when there are none, or when
// the page does not take them, so every other paste stays the web view's own.
//
// The program holds no file for the page: each goes as a one-time address of
// the local origin that the page fetches, streamed from the file
// (pasted_file_stream.hpp). One paste at a time: a paste key pressed meanwhile
// waits for it, and one that makes no progress for kPasteStall is given up,
// its key going on to the web view, so that a clipboard or a file system that
// never answers cannot hold pasting.
#include <webkit2/webkit2.h>

#include <chrono>
#include <string>

namespace weft::gtk {

constexpr std::chrono::seconds kPasteStall{5};

// Before the view's first load.
void paste_clipboard_files(WebKitWebView* view, const std::string& local_origin);

// Answers request when path (still percent-encoded) is a pasted file's
// address: with the file, the first time, for the view it was handed to;
// with an error otherwise. False for every other path.
bool serve_pasted_file(WebKitURISchemeRequest* request, const std::string& path);

}  // namespace weft::gtk
