#pragma once
// A registry held in memory, for tests: keys by path, typed values, and keys
// that can be made to refuse writing.
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "autostart/registry.hpp"

namespace weft::autostart {

class MemoryRegistry : public RegistryStore {
 public:
  using Value = std::variant<std::string, std::vector<uint8_t>>;  // text or raw bytes
  using Values = std::map<std::string, Value, std::less<>>;

  Result<std::unique_ptr<RegistryKey>> open_key(std::string_view path, KeyAccess access) override;

  // Test set-up and inspection.
  void create_key(std::string_view path);
  void put(std::string_view path, std::string_view name, Value value);  // creates the key
  bool has_key(std::string_view path) const;
  std::optional<Value> get(std::string_view path, std::string_view name) const;
  void refuse_writes(std::string_view path);  // opening it for setting fails

 private:
  class Key;
  mutable std::mutex mutex_;
  std::map<std::string, Values, std::less<>> keys_;
  std::set<std::string, std::less<>> read_only_;
};

}  // namespace weft::autostart
