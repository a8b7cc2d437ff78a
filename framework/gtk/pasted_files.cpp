#include "gtk/pasted_files.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace weft::gtk {
namespace {

std::string type_by_name(const std::string& name) {
  gchar* guessed = g_content_type_guess(name.c_str(), nullptr, 0, nullptr);
  gchar* mime = guessed ? g_content_type_get_mime_type(guessed) : nullptr;
  // What GIO answers for a name it does not know, where a browser gives no type.
  std::string type = mime && std::strcmp(mime, "application/octet-stream") != 0 ? mime : "";
  g_free(mime);
  g_free(guessed);
  return type;
}

}  // namespace

std::vector<std::string> local_paths(const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const std::string& uri : uris) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    if (path && (!host || std::strcmp(host, "localhost") == 0)) paths.emplace_back(path);
    g_free(path);
    g_free(host);
  }
  return paths;
}

std::optional<PastedFile> read_pasted_file(const std::string& path, std::size_t limit) {
  // Non-blocking, so that opening a pipe cannot wait for a writer; the kind of
  // file is checked on what was opened, not on the name.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<PastedFile> file;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    gchar* base = g_path_get_basename(path.c_str());
    gchar* name = g_filename_display_name(base);
    file = PastedFile{name, type_by_name(name), {}};
    g_free(name);
    g_free(base);
    char buffer[65536];
    while (file->bytes.size() < limit) {
      const ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - file->bytes.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        file.reset();
        break;
      }
      if (n == 0) break;
      file->bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return file;
}

PastedFile pasted_png(std::string bytes, std::size_t limit) {
  if (bytes.size() > limit) bytes.resize(limit);
  return {"image.png", "image/png", std::move(bytes)};
}

}  // namespace weft::gtk
