#pragma once
// The slice of a registry that starting at log-on needs: keys of the current
// user's hive, holding text and raw-bytes values. The Win32 registry and an
// in-memory store (for tests) implement it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "weft/result.hpp"

namespace weft::autostart {

enum class KeyAccess {
  Read,          // query values of an existing key
  Set,           // set and delete values of an existing key
  CreateAndSet,  // like Set, creating the key (and its parents) when missing
};

class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  // Fails when the value is missing or is not of the asked type.
  virtual Result<std::string> read_text(std::string_view name) const = 0;
  virtual Result<std::vector<uint8_t>> read_bytes(std::string_view name) const = 0;
  // Overwrite an existing value of any type.
  virtual Result<void> set_text(std::string_view name, std::string_view text) = 0;
  virtual Result<void> set_bytes(std::string_view name, std::span<const uint8_t> data) = 0;
  // Fails when the value is missing.
  virtual Result<void> delete_value(std::string_view name) = 0;
};

class RegistryStore {
 public:
  virtual ~RegistryStore() = default;
  // path: below the current user's hive, components separated by '\'.
  // A key that does not exist gives a null pointer (never for CreateAndSet);
  // any other failure gives an error.
  virtual Result<std::unique_ptr<RegistryKey>> open_key(std::string_view path, KeyAccess access) = 0;
};

}  // namespace weft::autostart
