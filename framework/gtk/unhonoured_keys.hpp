#pragma once
// The window description's keys that the GTK backend does not carry out, in
// the description's spelling: named here, and only here, so that a
// description setting one hears of it (the core's rule, weft/window_keys.hpp).
#include <string_view>

namespace weft::gtk {

inline constexpr std::string_view kUnhonouredKeys[] = {
    "x", "y", "maximizable", "minimizable", "closable", "focusable", "shadow", "allowLinkPreview",
    "generalAutofillEnabled", "transparent", "alwaysOnBottom", "visibleOnAllWorkspaces", "contentProtected",
    "incognito", "useHttpsScheme", "zoomHotkeysEnabled", "browserExtensionsEnabled", "javascriptDisabled",
    "preventOverflow", "devtools", "theme", "userAgent", "proxyUrl", "additionalBrowserArgs",
    "dataDirectory", "parent"};

}  // namespace weft::gtk
