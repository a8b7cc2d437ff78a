/*
 * Implements RegistryStore over the current user's hive with the Win32 registry API. open_key
 * opens or creates the key at the UTF-16 form of the path and wraps the handle in a Win32Key,
 * which closes it on destruction. Value names and text pass through UTF-8 to UTF-16 conversion.
 * Each failure message names the value, the key path and the system's error text.
 */
#include "autostart/win32_registry.hpp"

#include <windows.h>

#include <cstring>

#include "win32/utf.hpp"

namespace weft::autostart {

namespace {

using win32::error_text;
using win32::to_utf16;
using win32::to_utf8;

class Win32Key : public RegistryKey {
 public:
  Win32Key(HKEY key, std::string path) : key_(key), path_(std::move(path)) {}
  ~Win32Key() override { ::RegCloseKey(key_); }
  // Copying is deleted so that only one object ever closes the handle.
  Win32Key(const Win32Key&) = delete;
  Win32Key& operator=(const Win32Key&) = delete;

  Result<std::string> read_text(std::string_view name) const override {
    // Accepts REG_SZ and REG_EXPAND_SZ and leaves environment references unexpanded.
    auto data = query(name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND);
    if (!data) return Error{data.error()};
    // The bytes are read as wide characters: an odd final byte is dropped, and the trailing nulls
    // are then trimmed.
    std::wstring text(data.value().size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.value().data(), text.size() * sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return to_utf8(text);
  }

  Result<std::vector<uint8_t>> read_bytes(std::string_view name) const override {
    return query(name, RRF_RT_REG_BINARY);
  }

  Result<void> set_text(std::string_view name, std::string_view text) override {
    const std::wstring wide = to_utf16(text);
    // The size includes the terminating null, as REG_SZ data carries one.
    return set(name, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
  }

  Result<void> set_bytes(std::string_view name, std::span<const uint8_t> data) override {
    return set(name, REG_BINARY, data.data(), data.size());
  }

  Result<void> delete_value(std::string_view name) override {
    const LSTATUS status = ::RegDeleteValueW(key_, to_utf16(name).c_str());
    if (status != ERROR_SUCCESS) return failure("cannot delete", name, status);
    return {};
  }

 private:
  Error failure(std::string_view what, std::string_view name, LSTATUS status) const {
    return fail(std::string(what) + " value \"" + std::string(name) + "\" of HKCU\\" + path_ + ": " +
                error_text(static_cast<unsigned long>(status)));
  }

  Result<std::vector<uint8_t>> query(std::string_view name, DWORD types) const {
    const std::wstring wide = to_utf16(name);
    // The value may grow between asking its size and reading it: retry then.
    for (;;) {
      DWORD size = 0;
      // With no buffer, this first call only reports the size in bytes.
      LSTATUS status = ::RegGetValueW(key_, nullptr, wide.c_str(), types, nullptr, nullptr, &size);
      if (status != ERROR_SUCCESS) return failure("cannot read", name, status);
      std::vector<uint8_t> data(size);
      status = ::RegGetValueW(key_, nullptr, wide.c_str(), types, nullptr, data.data(), &size);
      // ERROR_MORE_DATA means the value grew after it was sized, so the loop asks again.
      if (status == ERROR_MORE_DATA) continue;
      if (status != ERROR_SUCCESS) return failure("cannot read", name, status);
      // The second call stores the size actually written, which may be smaller.
      data.resize(size);
      return data;
    }
  }

  Result<void> set(std::string_view name, DWORD type, const BYTE* data, size_t size) {
    const LSTATUS status = ::RegSetValueExW(key_, to_utf16(name).c_str(), 0, type, data, static_cast<DWORD>(size));
    if (status != ERROR_SUCCESS) return failure("cannot set", name, status);
    return {};
  }

  HKEY key_;
  std::string path_;
};

}  // namespace

Result<std::unique_ptr<RegistryKey>> Win32Registry::open_key(std::string_view path, KeyAccess access) {
  const std::wstring wide = to_utf16(path);
  // Read asks only for query rights; Set and CreateAndSet also ask for set rights.
  const REGSAM rights = access == KeyAccess::Read ? KEY_QUERY_VALUE : KEY_QUERY_VALUE | KEY_SET_VALUE;
  HKEY key = nullptr;
  LSTATUS status;
  if (access == KeyAccess::CreateAndSet) {
    status = ::RegCreateKeyExW(HKEY_CURRENT_USER, wide.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, rights, nullptr,
                               &key, nullptr);
  } else {
    status = ::RegOpenKeyExW(HKEY_CURRENT_USER, wide.c_str(), 0, rights, &key);
    // Only opening maps a missing key to a null pointer; creating never gives one.
    if (status == ERROR_FILE_NOT_FOUND) return std::unique_ptr<RegistryKey>();
  }
  if (status != ERROR_SUCCESS) {
    // Any other status, such as access denied, becomes an error naming the path.
    return fail("cannot open HKCU\\" + std::string(path) + ": " + error_text(static_cast<unsigned long>(status)));
  }
  return std::unique_ptr<RegistryKey>(std::make_unique<Win32Key>(key, std::string(path)));
}

}  // namespace weft::autostart
