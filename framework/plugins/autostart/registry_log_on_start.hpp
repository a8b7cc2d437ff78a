#pragma once
// Start at log-on through the current user's Run key, with the approval value
// that the system's start-up manager keeps beside it.
#include <array>
#include <cstdint>
#include <string>

#include "autostart/log_on_start.hpp"
#include "autostart/registry.hpp"

namespace weft::autostart {

inline constexpr std::string_view kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kApprovedKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// "Enabled" as the start-up manager writes it: 02, then eleven zero bytes.
inline constexpr std::array<uint8_t, 12> kApprovedData{0x02};

class RegistryLogOnStart : public LogOnStart {
 public:
  // store must outlive this object.
  RegistryLogOnStart(RegistryStore& store, std::string entry_name, std::string command_line);

  Result<bool> is_enabled() override;
  // The Run value, then the approval; when the approval fails, the Run value
  // is restored to what it was before.
  Result<void> enable() override;
  Result<void> disable() override;

 private:
  Result<void> approve();
  RegistryStore& store_;
  std::string entry_name_;
  std::string command_line_;
};

}  // namespace weft::autostart
