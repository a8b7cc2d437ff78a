// Start at log-on against the real registry of the current user. Runs under
// Wine in a throw-away prefix (tools/windows/test.sh), and leaves the entry
// enabled there so the script can show the values from the prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>

#include "autostart/autostart_plugin.hpp"
#include "autostart/command_line.hpp"
#include "autostart/executable_path.hpp"
#include "autostart/registry_log_on_start.hpp"
#include "autostart/win32_registry.hpp"
#include "weft/context.hpp"
#include "win32/utf.hpp"

namespace weft::autostart {
namespace {

using Bytes = std::vector<uint8_t>;
// A key that KeysAndValues creates itself; its parent tree is deleted before and after the test,
// so no earlier run leaves values behind.
constexpr const char* kScratchKey = "SOFTWARE\\Merovin Tests\\Scratch";

// Removes the key and all its subkeys under HKEY_CURRENT_USER; the result is discarded, so
// deleting a tree that is not there does not stop a test.
void delete_tree(std::string_view path) {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, win32::to_utf16(path).c_str());
}

TEST(Win32Registry, KeysAndValues) {
  delete_tree("SOFTWARE\\Merovin Tests");
  autostart::Win32Registry registry;

  // A missing key opened for Read or Set is a success carrying a null key, not an error; only
  // CreateAndSet makes the key.
  auto missing = registry.open_key(kScratchKey, KeyAccess::Read);
  ASSERT_TRUE(missing) << missing.error();
  EXPECT_EQ(missing.value(), nullptr);
  auto missing_for_set = registry.open_key(kScratchKey, KeyAccess::Set);
  ASSERT_TRUE(missing_for_set) << missing_for_set.error();
  EXPECT_EQ(missing_for_set.value(), nullptr);

  auto created = registry.open_key(kScratchKey, KeyAccess::CreateAndSet);
  ASSERT_TRUE(created && created.value()) << created.error();
  auto& key = *created.value();
  // The Cyrillic name and data check that non-ASCII text survives the round trip through the
  // registry.
  ASSERT_TRUE(key.set_text("Текст", "C:\\Program Files\\Меровин\\merovin.exe --autostart"));
  ASSERT_TRUE(key.set_bytes("Bytes", Bytes{0x02, 0, 0xff}));

  // A second handle, opened for reading, sees what was written through the first.
  auto reader = registry.open_key(kScratchKey, KeyAccess::Read);
  ASSERT_TRUE(reader && reader.value()) << reader.error();
  EXPECT_EQ(reader.value()->read_text("Текст").value(), "C:\\Program Files\\Меровин\\merovin.exe --autostart");
  EXPECT_EQ(reader.value()->read_bytes("Bytes").value(), (Bytes{0x02, 0, 0xff}));
  // Each reader accepts only its own value type, and an absent value is an error too.
  EXPECT_FALSE(reader.value()->read_text("Bytes"));   // wrong type
  EXPECT_FALSE(reader.value()->read_bytes("Текст"));
  EXPECT_FALSE(reader.value()->read_text("Absent"));

  EXPECT_TRUE(key.delete_value("Bytes"));
  // A second delete of the same value is an error, and its message must name the value.
  auto again = key.delete_value("Bytes");
  ASSERT_FALSE(again);
  EXPECT_NE(again.error().find("Bytes"), std::string::npos) << again.error();
  EXPECT_FALSE(reader.value()->read_bytes("Bytes"));
  delete_tree("SOFTWARE\\Merovin Tests");
}

// Yields the approval bytes stored under the name Merovin, or an empty vector when the key or
// value is missing or unreadable, so a comparison needs no extra checks.
Bytes approval(RegistryStore& registry) {
  auto key = registry.open_key(kApprovedKey, KeyAccess::Read);
  if (!key || !key.value()) return {};
  auto data = key.value()->read_bytes("Merovin");
  return data ? data.value() : Bytes{};
}

// Same as approval for the Run entry: an empty string stands for a missing key, value or read
// failure.
std::string run_value(RegistryStore& registry) {
  auto key = registry.open_key(kRunKey, KeyAccess::Read);
  if (!key || !key.value()) return {};
  auto text = key.value()->read_text("Merovin");
  return text ? text.value() : "";
}

// The program's own entry, through the plugin as the framework drives it.
TEST(Win32LogOnStart, EnableDisableAndApproval) {
  auto executable = executable_path();
  ASSERT_TRUE(executable) << executable.error();
  // The text the Run value must hold after enable; when the executable path contains a space, the
  // command must start with a quote.
  const std::string command = entry_command_line(executable.value(), {"--autostart"});
  std::cout << "entry command line: " << command << "\n";
  if (executable.value().find(' ') != std::string::npos) {
    EXPECT_EQ(command.front(), '"');
  }

  AutostartPlugin plugin{{"--autostart"}};
  // The first field, Merovin, is the value name that run_value and approval read back.
  ASSERT_TRUE(plugin.setup(PackageInfo{"Merovin", {0, 3, 0}, "Merovin", "Merovin Messenger", "merovin-app"}));
  // Invokes a plugin command with an empty object argument; a failed call is recorded and yields a
  // null Json so the test can go on.
  auto call = [&](std::string_view name) {
    auto answer = plugin.invoke(name, Json::object());
    EXPECT_TRUE(answer) << name << ": " << answer.error();
    return answer ? answer.value() : Json();
  };
  autostart::Win32Registry registry;

  // Without the start-up manager's key the Run value alone is written.
  delete_tree(kApprovedKey);
  EXPECT_EQ(call("enable"), Json(nullptr));
  EXPECT_EQ(run_value(registry), command);
  auto no_key = registry.open_key(kApprovedKey, KeyAccess::Read);
  ASSERT_TRUE(no_key);
  EXPECT_EQ(no_key.value(), nullptr);
  EXPECT_EQ(call("is_enabled"), Json(true));

  // With it, as on a Windows desktop, the approval is written too.
  ASSERT_TRUE(registry.open_key(kApprovedKey, KeyAccess::CreateAndSet));
  // Once the approval key exists, enable fills it with kApprovedData as well as writing the Run
  // value.
  EXPECT_EQ(call("enable"), Json(nullptr));
  EXPECT_EQ(approval(registry), Bytes(kApprovedData.begin(), kApprovedData.end()));

  // Disable removes the Run value but keeps a 12-byte approval entry, and a second disable reports
  // an error.
  EXPECT_EQ(call("disable"), Json(nullptr));
  EXPECT_EQ(call("is_enabled"), Json(false));
  EXPECT_EQ(run_value(registry), "");
  EXPECT_EQ(approval(registry).size(), 12u);
  EXPECT_FALSE(plugin.invoke("disable", Json::object()));

  // Turned off in the start-up manager: off until enable writes the approval again.
  EXPECT_EQ(call("enable"), Json(nullptr));
  // Overwrites the approval with other 12 bytes while the Run value stays; is_enabled must then
  // report false, and the next enable restores kApprovedData.
  auto approved = registry.open_key(kApprovedKey, KeyAccess::Set);
  ASSERT_TRUE(approved && approved.value());
  ASSERT_TRUE(approved.value()->set_bytes("Merovin", Bytes{0x03, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(call("is_enabled"), Json(false));
  EXPECT_EQ(call("enable"), Json(nullptr));
  EXPECT_EQ(call("is_enabled"), Json(true));
  EXPECT_EQ(approval(registry), Bytes(kApprovedData.begin(), kApprovedData.end()));
}

}  // namespace
}  // namespace weft::autostart
