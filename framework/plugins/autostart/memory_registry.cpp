/*
 * An in-memory RegistryStore for tests. It maps key paths to maps of named values, each text or
 * bytes, behind one mutex. open_key checks the refused paths and whether the key exists, creating
 * it only for CreateAndSet. It then hands out a Key that holds a reference to the store and the
 * path, so the store must outlive every Key. Each Key operation and each test helper takes the
 * same mutex.
 */
#include "autostart/memory_registry.hpp"

namespace weft::autostart {

namespace {
std::string quoted(std::string_view name) { return std::string(1, '"').append(name).append(1, '"'); }
}  // namespace

// A handle on one key; every access goes through the store's lock.
class MemoryRegistry::Key : public RegistryKey {
 public:
  Key(MemoryRegistry& store, std::string path) : store_(store), path_(std::move(path)) {}

  // Fails when the value is missing or holds bytes; the error text names the value in quotes.
  Result<std::string> read_text(std::string_view name) const override {
    std::lock_guard lock(store_.mutex_);
    const Value* value = find(name);
    if (!value) return fail("value " + quoted(name) + " not found");
    if (auto text = std::get_if<std::string>(value)) return *text;
    return fail("value " + quoted(name) + " is not text");
  }

  Result<std::vector<uint8_t>> read_bytes(std::string_view name) const override {
    std::lock_guard lock(store_.mutex_);
    const Value* value = find(name);
    if (!value) return fail("value " + quoted(name) + " not found");
    if (auto bytes = std::get_if<std::vector<uint8_t>>(value)) return *bytes;
    return fail("value " + quoted(name) + " is not binary");
  }

  Result<void> set_text(std::string_view name, std::string_view text) override {
    std::lock_guard lock(store_.mutex_);
    // operator[] adds the value or replaces one of either type.
    values()[std::string(name)] = std::string(text);
    return {};
  }

  Result<void> set_bytes(std::string_view name, std::span<const uint8_t> data) override {
    std::lock_guard lock(store_.mutex_);
    values()[std::string(name)] = std::vector<uint8_t>(data.begin(), data.end());
    return {};
  }

  Result<void> delete_value(std::string_view name) override {
    // Deleting a missing value fails, as RegistryKey requires.
    std::lock_guard lock(store_.mutex_);
    auto& all = values();
    auto it = all.find(name);
    if (it == all.end()) return fail("value " + quoted(name) + " not found");
    all.erase(it);
    return {};
  }

 private:
  // operator[] would insert an empty key for an unknown path, so only writers use values(); find()
  // never creates a key.
  Values& values() { return store_.keys_[path_]; }
  const Value* find(std::string_view name) const {
    auto key = store_.keys_.find(path_);
    if (key == store_.keys_.end()) return nullptr;
    auto it = key->second.find(name);
    return it == key->second.end() ? nullptr : &it->second;
  }

  MemoryRegistry& store_;
  std::string path_;
};

Result<std::unique_ptr<RegistryKey>> MemoryRegistry::open_key(std::string_view path, KeyAccess access) {
  std::lock_guard lock(mutex_);
  // Refused paths fail every Set or CreateAndSet open before existence is checked, so a refused
  // missing key gives an error rather than a null pointer.
  if (access != KeyAccess::Read && read_only_.contains(path)) {
    return fail("cannot open HKCU\\" + std::string(path) + " for writing: access denied");
  }
  if (!keys_.contains(path)) {
    // A missing key gives a null pointer for Read and Set, not an error.
    if (access != KeyAccess::CreateAndSet) return std::unique_ptr<RegistryKey>();
    keys_.emplace(std::string(path), Values{});
  }
  // The explicit unique_ptr<RegistryKey> is needed because going from unique_ptr<Key> to Result
  // would take two user-defined conversions.
  return std::unique_ptr<RegistryKey>(std::make_unique<Key>(*this, std::string(path)));
}

// try_emplace leaves an existing key and its values untouched.
void MemoryRegistry::create_key(std::string_view path) {
  std::lock_guard lock(mutex_);
  keys_.try_emplace(std::string(path));
}

void MemoryRegistry::put(std::string_view path, std::string_view name, Value value) {
  std::lock_guard lock(mutex_);
  // Creates the key when it is missing and overwrites any value of that name.
  keys_[std::string(path)][std::string(name)] = std::move(value);
}

bool MemoryRegistry::has_key(std::string_view path) const {
  std::lock_guard lock(mutex_);
  return keys_.contains(path);
}

std::optional<MemoryRegistry::Value> MemoryRegistry::get(std::string_view path, std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto key = keys_.find(path);
  if (key == keys_.end()) return std::nullopt;
  auto it = key->second.find(name);
  if (it == key->second.end()) return std::nullopt;
  // Returns a copy, so later changes to the store do not reach the caller.
  return it->second;
}

void MemoryRegistry::refuse_writes(std::string_view path) {
  std::lock_guard lock(mutex_);
  // This works for a path that does not exist yet; it also refuses CreateAndSet for that path.
  read_only_.emplace(path);
}

}  // namespace weft::autostart
