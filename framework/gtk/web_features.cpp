/*
 * Finds a WebKit feature by its identifier in the list of all features and switches it on the
 * given settings.
 */
#include "gtk/web_features.hpp"

namespace weft::gtk {

bool set_web_feature(WebKitSettings* settings, std::string_view identifier, bool enabled) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  bool found = false;
  // The walk stops at the first matching identifier, and the list is released whether or not one
  // matched.
  for (gsize i = 0; i < webkit_feature_list_get_length(features) && !found; ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (identifier == webkit_feature_get_identifier(feature)) {
      webkit_settings_set_feature_enabled(settings, feature, enabled);
      found = true;
    }
  }
  webkit_feature_list_unref(features);
  return found;
}

}  // namespace weft::gtk
