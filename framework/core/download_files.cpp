/*
 * Places a finished download in its folder without overwriting anything. free_path asks free_name
 * for the first name variant that neither the caller's reserved check nor the file system already
 * holds; move_into_place then moves the temporary file there with a move that refuses an existing
 * target, and if another file took the name meanwhile it picks a fresh free path and tries again.
 * Paths travel as UTF-8 strings and become filesystem paths only at each call.
 */
#include "weft/download_files.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "weft/download_names.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace weft {
namespace {

namespace fs = std::filesystem;

// Paths are UTF-8 text here, whatever the system's own encoding of them.
fs::path as_path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string as_text(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// symlink_status counts a dangling link as present; a failed status query counts as absent.
bool present(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

void remove_file(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

struct Move {
  bool done = false;
  bool target_exists = false;
  std::string why;
};

// Moves from to to unless to exists.
Move move_no_replace(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
  // Without MOVEFILE_REPLACE_EXISTING the move refuses a target that exists.
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED)) return {true, false, {}};
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return {false, true, {}};
  return {false, false, "error " + std::to_string(error)};
#else
  // link fails with EEXIST when the target exists, so the check and the creation are one step; the
  // source name is unlinked only after the link succeeds.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return {true, false, {}};
  }
  if (errno == EEXIST) return {false, true, {}};
  // A file system without hard links: there the check and the rename are two steps.
  if (present(to)) return {false, true, {}};
  if (std::rename(from.c_str(), to.c_str()) == 0) return {true, false, {}};
  return {false, false, std::strerror(errno)};
#endif
}

}  // namespace

std::string free_path(const std::string& folder, const std::string& name, const Reserved& reserved) {
  const fs::path dir = as_path(folder);
  return as_text(dir / as_path(free_name(name, [&](const std::string& candidate) {
                   const fs::path path = dir / as_path(candidate);
                   return reserved(as_text(path)) || present(path);
                 })));
}

Result<std::string> move_into_place(const std::string& temp, std::string target, const std::string& folder,
                                    const std::string& name, const Reserved& reserved) {
  for (;;) {
    const Move move = move_no_replace(as_path(temp), as_path(target));
    if (move.done) return target;
    if (!move.target_exists) {
      // On any failure other than a taken name the temporary file is deleted, leaving the caller
      // only the error.
      remove_file(as_path(temp));
      return fail("cannot save " + target + ": " + move.why);
    }
    // E.g. if "report.pdf" was taken, the next try goes to the first free of "report (1).pdf",
    // "report (2).pdf" and so on.
    target = free_path(folder, name, reserved);
  }
}

}  // namespace weft
