#pragma once
// Start at log-on on Linux desktops: a desktop entry in the user's autostart
// directory. Enabled means the entry exists and is neither marked Hidden=true
// nor X-GNOME-Autostart-enabled=false (desktops skip both).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "autostart/log_on_start.hpp"

namespace weft::autostart {

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that is unset or not absolute.
Result<std::filesystem::path> user_autostart_dir();

// The Exec value starting executable with args: every word quoted and escaped
// as desktop entries require, so no character of a path can change the command
// or break out of the line.
std::string desktop_exec_line(std::string_view executable, const std::vector<std::string>& args);

class DesktopEntryLogOnStart : public LogOnStart {
 public:
  // entry_file may be the error of finding it (no home folder): every
  // operation then fails with it, and the program still starts.
  DesktopEntryLogOnStart(Result<std::filesystem::path> entry_file, std::string app_name, std::string exec_line);

  Result<bool> is_enabled() override;
  // Replaces the entry atomically: a reader sees the old file or the new one.
  Result<void> enable() override;
  Result<void> disable() override;

 private:
  Result<std::filesystem::path> entry_file_;
  std::string app_name_;
  std::string exec_line_;
};

}  // namespace weft::autostart
