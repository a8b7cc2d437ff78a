#include "win32/unhonoured_keys.hpp"

#include "weft/window_keys.hpp"

namespace weft::win32 {

// The web view's environment is one per process, made before any window, so
// the keys that would configure it per window (its profile, its browser's
// arguments and extensions, the local origin's scheme) are not honoured.
std::vector<std::string> unhonoured_keys(const WindowConfig& config) {
  static constexpr std::string_view kUnhonoured[] = {
      "closable", "focusable", "allowLinkPreview", "fullscreen", "transparent", "alwaysOnBottom",
      "visibleOnAllWorkspaces", "incognito", "useHttpsScheme", "browserExtensionsEnabled", "preventOverflow",
      "proxyUrl", "additionalBrowserArgs", "dataDirectory", "parent"};
  return keys_set(config, kUnhonoured);
}

}  // namespace weft::win32
