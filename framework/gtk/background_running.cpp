/*
 * Switches the HiddenPageDOMTimerThrottling feature off in the given WebKit settings.
 */
#include "gtk/background_running.hpp"

#include "gtk/web_features.hpp"

namespace weft::gtk {

void keep_running_when_hidden(WebKitSettings* settings) {
  set_web_feature(settings, "HiddenPageDOMTimerThrottling", false);
}

}  // namespace weft::gtk
