#pragma once
// Media of the local origin for the web view's player. WebKit plays media
// through GStreamer, whose sources read http(s), blob and data addresses but
// not our own scheme: in local documents, an audio or video element given an
// address of the local origin gets the same bytes as a data address instead
// (a blob address plays as well, but never reports that it can play through).
// What the element then reports (playing, or an error for bytes that are not
// media) is what it would report for the address itself.
#include <webkit2/webkit2.h>

#include <string>

namespace weft::gtk {

void play_local_media(WebKitWebView* view, const std::string& local_origin);

}  // namespace weft::gtk
