#include "autostart/registry_log_on_start.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace weft::autostart {

namespace {

Error no_entry(std::string_view name) {
  return fail("no start-at-log-on entry \"" + std::string(name) + "\" under HKCU\\" + std::string(kRunKey));
}

// No verdict (nullopt) when the value cannot be read or is too short to judge;
// otherwise approved exactly when its last eight bytes are zero.
std::optional<bool> approval_verdict(RegistryStore& store, std::string_view name) {
  auto key = store.open_key(kApprovedKey, KeyAccess::Read);
  if (!key || !key.value()) return std::nullopt;
  auto data = key.value()->read_bytes(name);
  if (!data || data.value().size() < 8) return std::nullopt;
  return std::all_of(data.value().end() - 8, data.value().end(), [](uint8_t b) { return b == 0; });
}

}  // namespace

RegistryLogOnStart::RegistryLogOnStart(RegistryStore& store, std::string entry_name, std::string command_line)
    : store_(store), entry_name_(std::move(entry_name)), command_line_(std::move(command_line)) {}

Result<bool> RegistryLogOnStart::is_enabled() {
  auto run = store_.open_key(kRunKey, KeyAccess::Read);
  if (!run) return Error{run.error()};
  // Without a Run key there is no entry: off, as with a missing value.
  if (!run.value() || !run.value()->read_text(entry_name_)) return false;
  return approval_verdict(store_, entry_name_).value_or(true);
}

Result<void> RegistryLogOnStart::enable() {
  auto run = store_.open_key(kRunKey, KeyAccess::CreateAndSet);
  if (!run) return Error{run.error()};
  RegistryKey& run_key = *run.value();
  auto before = run_key.read_text(entry_name_);
  if (auto set = run_key.set_text(entry_name_, command_line_); !set) return set;

  auto approved = approve();
  if (approved) return approved;
  // The failure is the whole answer: no entry of ours may start the program
  // at the next log-on behind it, so the Run value goes back to what it was.
  (void)(before ? run_key.set_text(entry_name_, before.value()) : run_key.delete_value(entry_name_));
  return approved;
}

Result<void> RegistryLogOnStart::approve() {
  // Where the start-up manager keeps no approvals, the Run value is enough. A key
  // that exists but cannot be written is an error: a stale "disabled" approval in
  // it would keep the entry off while enable reported success.
  auto approved = store_.open_key(kApprovedKey, KeyAccess::Set);
  if (!approved) return Error{approved.error()};
  if (!approved.value()) return {};
  return approved.value()->set_bytes(entry_name_, kApprovedData);
}

Result<void> RegistryLogOnStart::disable() {
  auto run = store_.open_key(kRunKey, KeyAccess::Set);
  if (!run) return Error{run.error()};
  if (!run.value()) return no_entry(entry_name_);
  // The approval value stays: the start-up manager owns it.
  return run.value()->delete_value(entry_name_);
}

}  // namespace weft::autostart
