/*
 * A GInputStream subclass that gives the web view a pasted file through its descriptor, at most
 * size bytes of it. Each read that moves bytes is reported to a shared PasteProgress, and once
 * that progress is given up, reads fail with G_IO_ERROR_CANCELLED. The stream owns the descriptor
 * and closes it on close or finalize; the progress is held through a heap shared_ptr that finalize
 * deletes.
 */
#include "gtk/pasted_file_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

struct WeftPastedFileStream {
  GInputStream parent;
  int fd;
  std::size_t left;  // bytes the page is still to get
  // A pointer to a heap shared_ptr, since GObject does not run C++ constructors for the instance
  // struct; init sets it null.
  std::shared_ptr<weft::gtk::PasteProgress>* progress;
};

struct WeftPastedFileStreamClass {
  GInputStreamClass parent_class;
};

G_DEFINE_TYPE(WeftPastedFileStream, weft_pasted_file_stream, G_TYPE_INPUT_STREAM)

WeftPastedFileStream* self_of(gpointer stream) {
  return G_TYPE_CHECK_INSTANCE_CAST(stream, weft_pasted_file_stream_get_type(), WeftPastedFileStream);
}

bool given_up(WeftPastedFileStream* self, GError** error) {
  if (!(*self->progress)->given_up) return false;
  g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_CANCELLED, "the paste was given up");
  return true;
}

// On a worker thread for the web view's reads (the stream cannot be polled).
gssize read_piece(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
  WeftPastedFileStream* self = self_of(stream);
  // Checked before the read, so a paste given up earlier costs no read.
  if (g_cancellable_set_error_if_cancelled(cancellable, error) || given_up(self, error)) return -1;
  ssize_t n;
  // Capped by left: with size 10 and count 4096 at most 10 bytes come back, and once left is 0 the
  // read asks for 0 bytes and ends the stream even if the file grew.
  do n = read(self->fd, buffer, std::min(count, self->left));
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    const int code = errno;
    g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code), g_strerror(code));
    return -1;
  }
  // A read that returned only after the paste was given up.
  if (given_up(self, error)) return -1;
  self->left -= static_cast<std::size_t>(n);
  if (n > 0) (*self->progress)->moved();
  return n;
}

gboolean close_file(GInputStream* stream, GCancellable*, GError**) {
  WeftPastedFileStream* self = self_of(stream);
  // fd is set to -1 so that finalize does not close it again.
  if (self->fd >= 0) close(self->fd);
  self->fd = -1;
  return TRUE;
}

void finalize(GObject* object) {
  WeftPastedFileStream* self = self_of(object);
  if (self->fd >= 0) close(self->fd);
  delete self->progress;
  G_OBJECT_CLASS(weft_pasted_file_stream_parent_class)->finalize(object);
}

void weft_pasted_file_stream_init(WeftPastedFileStream* self) {
  self->fd = -1;
  self->left = 0;
  self->progress = nullptr;
}

void weft_pasted_file_stream_class_init(WeftPastedFileStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = read_piece;
  G_INPUT_STREAM_CLASS(klass)->close_fn = close_file;
}

}  // namespace

namespace weft::gtk {

GInputStream* pasted_file_stream(PastedFile file, std::shared_ptr<PasteProgress> progress) {
  WeftPastedFileStream* self = self_of(g_object_new(weft_pasted_file_stream_get_type(), nullptr));
  // The stream takes ownership of the descriptor.
  self->fd = file.file.release();
  self->left = file.size;
  self->progress = new std::shared_ptr<PasteProgress>(std::move(progress));
  return G_INPUT_STREAM(self);
}

}  // namespace weft::gtk
