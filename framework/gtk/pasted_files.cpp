#include "gtk/pasted_files.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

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

// The kernel's own file systems: what their files hold is made as they are
// read (the environment of a process, the state of a device), whatever kind
// and length they report.
bool pseudo_file_system(decltype(statfs::f_type) type) {
  static constexpr unsigned long kPseudo[] = {
      PROC_SUPER_MAGIC, SYSFS_MAGIC,    DEBUGFS_MAGIC,  TRACEFS_MAGIC,       SECURITYFS_MAGIC,
      SELINUX_MAGIC,    SMACK_MAGIC,    CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, RDTGROUP_SUPER_MAGIC,
      DEVPTS_SUPER_MAGIC, BPF_FS_MAGIC, PSTOREFS_MAGIC, EFIVARFS_MAGIC,      BINFMTFS_MAGIC,
      NSFS_MAGIC,       USBDEVICE_SUPER_MAGIC,
      0x62656570,  // configfs
      0x65735543,  // fusectl
      0x19800202,  // mqueue
  };
  const auto magic = static_cast<unsigned long>(type) & 0xFFFFFFFFUL;
  return std::find(std::begin(kPseudo), std::end(kPseudo), magic) != std::end(kPseudo);
}

}  // namespace

std::vector<std::string> pasted_paths(std::string_view uri_list) {
  // As the toolkit reads the target: the text up to its first NUL.
  const std::string text(uri_list.substr(0, uri_list.find('\0')));
  std::vector<std::string> paths;
  std::unordered_set<std::string> seen;
  gchar** uris = g_uri_list_extract_uris(text.c_str());
  for (gchar** uri = uris; *uri && paths.size() < kMaxPastedFiles; ++uri) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(*uri, &host, nullptr);
    if (path && (!host || std::strcmp(host, "localhost") == 0) && seen.insert(path).second) paths.emplace_back(path);
    g_free(path);
    g_free(host);
  }
  g_strfreev(uris);
  return paths;
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) close(fd_);
}

OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(other.release()) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

int OpenFile::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

std::optional<PastedFile> open_pasted_file(const std::string& path, std::size_t limit) {
  // Opening a device may act on it, and a terminal would become the
  // program's: only what the name leads to as a regular file is opened.
  struct stat named {};
  if (stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return std::nullopt;
  // Non-blocking, so that a pipe put in its place meanwhile cannot wait for a writer.
  OpenFile file(open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) return std::nullopt;
  // What was opened is judged, not the name: it must be the file looked at.
  struct stat opened {};
  struct statfs system {};
  if (fstat(file.fd(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    return std::nullopt;
  }
  if (fstatfs(file.fd(), &system) != 0 || pseudo_file_system(system.f_type)) return std::nullopt;
  // A file that says it is empty and yet yields bytes is made as it is read.
  if (opened.st_size == 0) {
    char byte;
    ssize_t n;
    do n = read(file.fd(), &byte, 1);
    while (n < 0 && errno == EINTR);
    if (n != 0) return std::nullopt;
  }
  gchar* base = g_path_get_basename(path.c_str());
  gchar* name = g_filename_display_name(base);
  PastedFile pasted{name, type_by_name(name), std::min(static_cast<std::size_t>(opened.st_size), limit),
                    std::move(file), opened.st_dev, opened.st_ino};
  g_free(name);
  g_free(base);
  return pasted;
}

std::vector<PastedFile> open_pasted_files(const std::vector<std::string>& paths, std::size_t limit) {
  std::vector<PastedFile> files;
  for (const std::string& path : paths) {
    auto file = open_pasted_file(path, limit);
    if (!file) continue;
    const bool again = std::any_of(files.begin(), files.end(), [&](const PastedFile& f) {
      return f.device == file->device && f.inode == file->inode;
    });
    if (!again) files.push_back(std::move(*file));
  }
  return files;
}

std::optional<PastedFile> pasted_png(std::string_view bytes, std::size_t limit) {
  bytes = bytes.substr(0, limit);
  OpenFile file(memfd_create("pasted image", MFD_CLOEXEC));
  if (file.fd() < 0) return std::nullopt;
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t n = write(file.fd(), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    written += static_cast<std::size_t>(n);
  }
  struct stat made {};
  if (lseek(file.fd(), 0, SEEK_SET) != 0 || fstat(file.fd(), &made) != 0) return std::nullopt;
  return PastedFile{"image.png", "image/png", bytes.size(), std::move(file), made.st_dev, made.st_ino};
}

}  // namespace weft::gtk
