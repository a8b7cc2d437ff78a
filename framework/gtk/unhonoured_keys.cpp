/*
 * Names the window description keys that the GTK backend does not carry out, and hands them with a
 * description to keys_set from the core's window_keys header, whose answer is this file's result.
 */
#include "gtk/unhonoured_keys.hpp"

#include "weft/window_keys.hpp"

namespace weft::gtk {

std::vector<std::string> unhonoured_keys(const WindowConfig& config) {
  static constexpr std::string_view kUnhonoured[] = {
      "x", "y", "maximizable", "minimizable", "closable", "focusable", "shadow", "allowLinkPreview",
      "generalAutofillEnabled", "transparent", "alwaysOnBottom", "visibleOnAllWorkspaces", "contentProtected",
      "incognito", "useHttpsScheme", "zoomHotkeysEnabled", "browserExtensionsEnabled", "javascriptDisabled",
      "preventOverflow", "devtools", "theme", "userAgent", "proxyUrl", "additionalBrowserArgs",
      "dataDirectory", "parent"};
  // Whatever keys_set picks from this list for config is returned unchanged; the list itself is
  // the backend's only input to it.
  return keys_set(config, kUnhonoured);
}

}  // namespace weft::gtk
