/*
 * Copies an RGBA image into a new GdkPixbuf, after checking that its byte count fits its width and
 * height exactly.
 */
#include "gtk/pixbuf.hpp"

namespace weft::gtk {

GdkPixbuf* pixbuf_from_image(const Image& image) {
  // Four bytes a pixel and no row padding: a 3-pixel-wide image has 12-byte rows, so 2 rows need
  // exactly 24 bytes, or the image is refused.
  const size_t stride = size_t{image.width} * 4;
  if (image.width == 0 || image.height == 0 || image.rgba.size() != stride * image.height) return nullptr;
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                static_cast<int>(image.height), static_cast<int>(stride));
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace weft::gtk
