#pragma once
// Icons from the description's raw images, for windows and the tray.
#include <windows.h>

#include "weft/image.hpp"

namespace weft::win32 {

// A new icon of the image's size, its alpha kept; nullptr for an image that
// is empty or whose pixels do not add up. The caller destroys it.
HICON icon_from_image(const Image& image);

}  // namespace weft::win32
