#pragma once
// The current user's hive of the Windows registry (HKEY_CURRENT_USER).
#include "autostart/registry.hpp"

namespace weft::win32 {

class Win32Registry : public autostart::RegistryStore {
 public:
  Result<std::unique_ptr<autostart::RegistryKey>> open_key(std::string_view path,
                                                           autostart::KeyAccess access) override;
};

}  // namespace weft::win32
