/*
 * Builds the Linux log-on service. The entry file is the lower-cased entry_name plus ".desktop" in
 * the autostart directory, while Name keeps entry_name as given and Exec comes from
 * desktop_exec_line.
 */
#include <algorithm>
#include <cctype>

#include "autostart/desktop_entry.hpp"
#include "autostart/platform_log_on_start.hpp"

namespace weft::autostart {

Result<std::unique_ptr<LogOnStart>> platform_log_on_start(const std::string& entry_name,
                                                         const std::string& executable,
                                                         const std::vector<std::string>& args) {
  std::string file = entry_name;
  // The bytes pass through unsigned char so tolower gets no negative value; MyApp becomes
  // myapp.desktop.
  std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
  // Without a home folder the program still starts; the feature reports it when used.
  auto dir = user_autostart_dir();
  // The directory error goes into the service, so this function itself never returns an error.
  Result<std::filesystem::path> entry = dir ? Result<std::filesystem::path>(dir.value() / (file + ".desktop"))
                                            : Result<std::filesystem::path>(Error{dir.error()});
  return std::unique_ptr<LogOnStart>(
      std::make_unique<DesktopEntryLogOnStart>(std::move(entry), entry_name, desktop_exec_line(executable, args)));
}

}  // namespace weft::autostart
