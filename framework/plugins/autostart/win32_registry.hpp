#pragma once
// The current user's hive of the Windows registry (HKEY_CURRENT_USER).
#include "autostart/registry.hpp"

namespace weft::autostart {

class Win32Registry : public RegistryStore {
 public:
  Result<std::unique_ptr<RegistryKey>> open_key(std::string_view path, KeyAccess access) override;
};

}  // namespace weft::autostart
