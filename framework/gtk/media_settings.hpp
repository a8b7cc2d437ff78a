#pragma once
// Media in the web view: capture devices for the page (what it may use is
// decided per request, see permissions.hpp) and sounds that play without a
// user gesture, so that an incoming call rings in an untouched window.
#include <webkit2/webkit2.h>

namespace weft::gtk {

void apply_media_settings(WebKitSettings* settings);

// For the web view's construction ("website-policies"): autoplay with sound.
WebKitWebsitePolicies* autoplay_policies();

}  // namespace weft::gtk
