#pragma once
// A page whose window is hidden to the tray keeps running at full pace: its
// timers are not stretched to once a second, so its heartbeat, its sounds and
// its notifications come when they are due.
#include <webkit2/webkit2.h>

namespace weft::gtk {

void keep_running_when_hidden(WebKitSettings* settings);

}  // namespace weft::gtk
