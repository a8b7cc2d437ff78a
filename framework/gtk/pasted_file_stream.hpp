#pragma once
// The bytes of a pasted file as the web view reads them for the page: straight
// from the file, a piece at a time on the toolkit's worker threads, so that
// the program never holds a file and its main loop never waits on a disk.
// Every piece read is progress of the paste; once the paste is given up, the
// stream fails instead of handing the page what it no longer waits for.
#include <gio/gio.h>

#include <atomic>
#include <memory>

#include "gtk/pasted_files.hpp"

namespace weft::gtk {

// One paste's progress, shared with the threads that read for it.
struct PasteProgress {
  std::atomic<gint64> last{g_get_monotonic_time()};  // when it last moved on, in µs
  std::atomic<bool> given_up{false};
  void moved() { last = g_get_monotonic_time(); }
};

// A stream of the first file.size bytes of the file (a reference the caller owns).
GInputStream* pasted_file_stream(PastedFile file, std::shared_ptr<PasteProgress> progress);

}  // namespace weft::gtk
