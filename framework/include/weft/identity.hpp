#pragma once
// What a backend derives from the application's reverse-domain identifier.
#include <string>
#include <string_view>

namespace weft {

// The identifier's last component in lower case, kept to the characters a
// URI scheme allows ("org.example.chat" -> "chat"); "app" when nothing usable
// is left. It names the local scheme and the web view's profile folder, so it
// must stay the same from one release to the next: stored page data hangs on it.
std::string app_short_name(std::string_view identifier);

}  // namespace weft
