#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "weft/image.hpp"

namespace weft::gtk {

// A new pixbuf holding a copy of the image; nullptr when the image is empty
// or its byte count does not match its size.
GdkPixbuf* pixbuf_from_image(const Image& image);

}  // namespace weft::gtk
