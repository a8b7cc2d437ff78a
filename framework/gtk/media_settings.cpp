/*
 * Enables media and capture streams, lets playback start without a gesture, and builds website
 * policies allowing autoplay.
 */
#include "gtk/media_settings.hpp"

namespace weft::gtk {

void apply_media_settings(WebKitSettings* settings) {
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_media(settings, TRUE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
}

WebKitWebsitePolicies* autoplay_policies() {
  // The variadic property list ends with nullptr.
  return webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
}

}  // namespace weft::gtk
