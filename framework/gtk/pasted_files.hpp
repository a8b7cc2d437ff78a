#pragma once
// What the program hands the page for files that the user pastes: the files
// of this computer's own file systems that a text/uri-list names, each once,
// opened before anything is read and checked on what was opened, so that a
// list cannot make the program read a device, a terminal, a pipe or the
// kernel's pseudo files (procfs, sysfs...), whose sizes say nothing of what
// they yield. GIO only, so the rules are tested and fuzzed without a display.
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace weft::gtk {

// One past the web client's upload limit (30 MiB): no more of a file is read,
// and the client, seeing it over its limit, refuses it with its own message
// instead of the paste doing nothing.
constexpr std::size_t kPastedFileLimit = 30 * 1024 * 1024 + 1;
// A paste is for attachments: a list naming more files is cut here.
constexpr std::size_t kMaxPastedFiles = 100;

// The local paths that a text/uri-list names: its file: addresses with no host
// or "localhost", in order, each once, at most kMaxPastedFiles of them; every
// other address, and what is no address, is left out.
std::vector<std::string> pasted_paths(std::string_view uri_list);

// A descriptor, closed with its owner.
class OpenFile {
 public:
  explicit OpenFile(int fd = -1) : fd_(fd) {}
  ~OpenFile();
  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }
  // The descriptor is the caller's now.
  int release();

 private:
  int fd_;
};

struct PastedFile {
  std::string name;  // shown to the page as the file's name, never used as a path
  std::string type;  // MIME type, by the name as a browser gives it ("" when unknown)
  std::size_t size;  // what the page gets: the file's length, at most the limit
  OpenFile file;     // at its start; read no further than size
  dev_t device;      // which file it is, whatever path led to it
  ino_t inode;
};

// The regular file at path, opened; nothing for what is missing or unreadable,
// for what is not a regular file (a folder, a device, a pipe: never opened),
// for a file of a pseudo file system, and for one whose length says 0 while
// it yields bytes.
std::optional<PastedFile> open_pasted_file(const std::string& path, std::size_t limit = kPastedFileLimit);

// The files at paths that open_pasted_file takes, in order, each file once
// however many of the paths lead to it.
std::vector<PastedFile> open_pasted_files(const std::vector<std::string>& paths,
                                          std::size_t limit = kPastedFileLimit);

// A picture that the clipboard held as image/png, named as browsers name
// one, in a file of memory of its own: it goes to the page as a file does.
// Nothing when no such file can be made.
std::optional<PastedFile> pasted_png(std::string_view bytes, std::size_t limit = kPastedFileLimit);

}  // namespace weft::gtk
