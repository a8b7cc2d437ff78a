/*
 * Keeps a per-user desktop entry that Linux desktops read at log-on. user_autostart_dir finds the
 * directory, desktop_exec_line builds the Exec value, and DesktopEntryLogOnStart reads, writes or
 * removes the file at the path it was given. Reading treats a missing file as off. Otherwise it
 * scans the [Desktop Entry] group for the two keys that switch an entry off. Writing goes through
 * a temporary file that is renamed over the entry, and POSIX errno values become message text.
 */
#include "autostart/desktop_entry.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace weft::autostart {

namespace {

std::string errno_text(int error) { return std::strerror(error); }

// The escapes of a desktop entry's string values.
std::string escape_value(std::string_view text) {
  // Only backslash and the three control characters change; every other byte, including non-ASCII
  // UTF-8, is copied as is.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// One word of Exec: double-quoted, with the characters that stay special
// inside quotes backslash-escaped, and '%' doubled (it starts a field code).
std::string exec_word(std::string_view word) {
  std::string out = "\"";
  for (char c : word) {
    // A backslash goes before the character, so for the word a"b the result is "a\"b".
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

// Strips blanks, tabs and carriage returns at both ends: "  Hidden = true\r" becomes "Hidden =
// true"; a line of only blanks becomes empty.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Hidden=true or X-GNOME-Autostart-enabled=false in the [Desktop Entry] group.
bool marked_off(std::istream& in) {
  // Lines before any group header count as outside the main group, and so do keys in other groups
  // such as actions.
  bool in_main_group = false;
  for (std::string line; std::getline(in, line);) {
    const std::string_view text = trim(line);
    // Every header switches the group; only the exact main header switches it on.
    if (text.starts_with('[')) {
      in_main_group = text == "[Desktop Entry]";
      continue;
    }
    const auto eq = text.find('=');
    if (!in_main_group || eq == std::string_view::npos) continue;
    const std::string_view key = trim(text.substr(0, eq)), value = trim(text.substr(eq + 1));
    // Only these exact lower-case values match, and the first match ends the scan.
    if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false")) return true;
  }
  return false;
}

Result<void> write_all(int fd, std::string_view data) {
  // A short write leaves the rest for the next pass; an interrupted write (EINTR) retries without
  // moving forward.
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno_text(errno));
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace

Result<std::filesystem::path> user_autostart_dir() {
  // Only an absolute XDG_CONFIG_HOME counts; an empty or relative one falls through to the home
  // directory.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    return std::filesystem::path(config) / "autostart";
  }
  const char* home = std::getenv("HOME");
  // When HOME is unset or not absolute, the password database entry of the real user id is tried.
  if (!home || home[0] != '/') {
    const passwd* user = ::getpwuid(::getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return fail("cannot find the home directory for the autostart entry");
  return std::filesystem::path(home) / ".config" / "autostart";
}

std::string desktop_exec_line(std::string_view executable, const std::vector<std::string>& args) {
  // Each word is quoted first and then the whole line gets the value escapes, so the backslash
  // from exec_word is doubled again: a"b becomes "a\\"b".
  std::string line = exec_word(executable);
  for (const auto& arg : args) line.append(1, ' ').append(exec_word(arg));
  return escape_value(line);
}

DesktopEntryLogOnStart::DesktopEntryLogOnStart(Result<std::filesystem::path> entry_file, std::string app_name,
                                               std::string exec_line)
    : entry_file_(std::move(entry_file)), app_name_(std::move(app_name)), exec_line_(std::move(exec_line)) {}

Result<bool> DesktopEntryLogOnStart::is_enabled() {
  if (!entry_file_) return Error{entry_file_.error()};
  const std::filesystem::path& entry_file = entry_file_.value();
  const int fd = ::open(entry_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file means off, not an error; any other failure to open is reported.
    if (errno == ENOENT) return false;
    return fail("cannot read " + entry_file.string() + ": " + errno_text(errno));
  }
  std::string text;
  char buffer[4096];
  ssize_t n;
  // The loop reads until end of file (0) or a real error and retries interrupted reads.
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  }
  // errno is saved here because close may change it.
  const int read_error = errno;
  ::close(fd);
  if (n < 0) return fail("cannot read " + entry_file.string() + ": " + errno_text(read_error));
  std::istringstream in(text);
  // An entry without either off marker counts as on, even an empty file.
  return !marked_off(in);
}

Result<void> DesktopEntryLogOnStart::enable() {
  if (!entry_file_) return Error{entry_file_.error()};
  const std::filesystem::path& entry_file = entry_file_.value();
  std::error_code ec;
  // create_directories also succeeds when the directory already exists.
  std::filesystem::create_directories(entry_file.parent_path(), ec);
  if (ec) return fail("cannot create " + entry_file.parent_path().string() + ": " + ec.message());

  std::ostringstream text;
  text << "[Desktop Entry]\n"
       << "Type=Application\n"
       << "Name=" << escape_value(app_name_) << "\n"
       << "Exec=" << exec_line_ << "\n"
       << "Terminal=false\n"
       << "X-GNOME-Autostart-enabled=true\n";

  // A temporary file beside the entry, renamed over it once complete.
  std::string temp = entry_file.string() + ".XXXXXX";
  // mkstemp replaces the six X's with a unique name and creates the file readable only by its
  // owner, which is why fchmod follows.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail("cannot write " + entry_file.string() + ": " + errno_text(errno));
  auto written = write_all(fd, text.str());
  // Each later step runs only while all earlier ones succeeded, so the first failure's errno text
  // is kept.
  if (written && (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0)) written = fail(errno_text(errno));
  // close always runs, but its error replaces only a success.
  if (::close(fd) != 0 && written) written = fail(errno_text(errno));
  // The rename stays within one directory, so the entry is replaced in a single step.
  if (written && ::rename(temp.c_str(), entry_file.c_str()) != 0) written = fail(errno_text(errno));
  if (!written) {
    ::unlink(temp.c_str());
    return fail("cannot write " + entry_file.string() + ": " + written.error());
  }
  return {};
}

Result<void> DesktopEntryLogOnStart::disable() {
  if (!entry_file_) return Error{entry_file_.error()};
  const std::filesystem::path& entry_file = entry_file_.value();
  if (::unlink(entry_file.c_str()) == 0) return {};
  // Removing an entry that is not there is an error, not a no-op.
  if (errno == ENOENT) return fail("no start-at-log-on entry at " + entry_file.string());
  return fail("cannot remove " + entry_file.string() + ": " + errno_text(errno));
}

}  // namespace weft::autostart
