#pragma once
// What the web view's documents may use. The local page gets the microphone,
// the camera, notifications, clipboard reads and media that plays without a
// gesture, without a prompt, and may start a screen capture (the web view
// then lets the user pick what to share, as a browser does); every other
// origin, and every other kind of request, is refused. Each request is
// decided afresh: no decision is saved in the profile.
#include <string>

#include "win32/sdk.hpp"

namespace weft::win32 {

bool permission_granted(COREWEBVIEW2_PERMISSION_KIND kind, const std::string& origin, const std::string& local_origin);

HRESULT decide_permissions(ICoreWebView2* view, const std::string& local_origin);

}  // namespace weft::win32
