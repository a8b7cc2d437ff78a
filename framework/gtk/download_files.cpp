#include "gtk/download_files.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "gtk/download_names.hpp"

namespace weft::gtk {
namespace {

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Moves from to to unless to exists; false with errno EEXIST when it does.
bool move_no_replace(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // A file system without hard links: there the check and the rename are two steps.
  if (exists(to)) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string free_path(const std::string& folder, const std::string& name, const Reserved& reserved) {
  const std::filesystem::path dir(folder);
  return (dir / free_name(name, [&](const std::string& candidate) {
            const std::string path = (dir / candidate).string();
            return reserved(path) || exists(path);
          })).string();
}

Result<std::string> move_into_place(const std::string& temp, std::string target, const std::string& folder,
                                    const std::string& name, const Reserved& reserved) {
  while (!move_no_replace(temp, target)) {
    if (errno != EEXIST) {
      const std::string why = std::strerror(errno);
      unlink(temp.c_str());
      return fail("cannot save " + target + ": " + why);
    }
    target = free_path(folder, name, reserved);
  }
  return target;
}

}  // namespace weft::gtk
