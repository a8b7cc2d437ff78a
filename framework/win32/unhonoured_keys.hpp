#pragma once
// The window description's keys that the Windows backend does not carry out,
// in the description's spelling: named here, and only here, so that a
// description setting one hears of it (the core's rule, weft/window_keys.hpp).
// The web view's environment is one per process, made before any window, so
// the keys that would configure it per window (its profile, its browser's
// arguments and extensions, the local origin's scheme) are among them.
#include <string_view>

namespace weft::win32 {

inline constexpr std::string_view kUnhonouredKeys[] = {
    "closable", "focusable", "allowLinkPreview", "fullscreen", "transparent", "alwaysOnBottom",
    "visibleOnAllWorkspaces", "incognito", "useHttpsScheme", "browserExtensionsEnabled", "preventOverflow",
    "proxyUrl", "additionalBrowserArgs", "dataDirectory", "parent"};

}  // namespace weft::win32
