#pragma once
// Handing a URI to another program (the desktop's default for it), started
// as our own child and reaped by us, not left to an init that may not reap.
#include <gio/gio.h>

#include <string>

#include "weft/result.hpp"

namespace weft::gtk {

// Opens uri with app; the error says why it could not.
Result<void> launch_app(GAppInfo* app, const std::string& uri);

}  // namespace weft::gtk
