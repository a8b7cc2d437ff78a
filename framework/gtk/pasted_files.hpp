#pragma once
// What the program reads for files that the user pastes: only local files
// named by file: addresses, only regular files, and never more than a bound,
// so that a paste cannot make the program read something endless or huge.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace weft::gtk {

// One past the web client's upload limit (30 MiB): a file longer than that is
// read only that far, and the client, seeing it over its limit, refuses it
// with its own message instead of the paste doing nothing.
constexpr std::size_t kPastedFileLimit = 30 * 1024 * 1024 + 1;

struct PastedFile {
  std::string name;   // shown to the page as the file's name, never used as a path
  std::string type;   // MIME type, by the name as a browser gives it ("" when unknown)
  std::string bytes;  // at most the limit it was read with
};

// The local paths of the file: addresses in uris (no host, or "localhost");
// every other address is left out.
std::vector<std::string> local_paths(const std::vector<std::string>& uris);

// The regular file at path, its first `limit` bytes at most; nothing for
// what is missing, unreadable or not a regular file (a folder, a device, a pipe).
std::optional<PastedFile> read_pasted_file(const std::string& path, std::size_t limit = kPastedFileLimit);

// A picture that the clipboard held as image/png, named as browsers name one.
PastedFile pasted_png(std::string bytes, std::size_t limit = kPastedFileLimit);

}  // namespace weft::gtk
