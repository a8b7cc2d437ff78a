#pragma once
#include "weft/image.hpp"

namespace merovin::config {

// The icon of every window that sets none, and of the tray: the 16-pixel
// image of the application icon (16 by 16, RGBA, 1,024 bytes).
weft::Image default_icon();

}  // namespace merovin::config
