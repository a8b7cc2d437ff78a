// Start at log-on through the Run key, against the in-memory registry.
#include <gtest/gtest.h>

#include "autostart/memory_registry.hpp"
#include "autostart/registry_log_on_start.hpp"

namespace weft::autostart {
namespace {

using Bytes = std::vector<uint8_t>;

// The value name used in both the Run key and the approval key.
constexpr const char* kEntry = "Merovin";
// The command, already quoted because its path has a blank, which enable stores as text.
constexpr const char* kCommand = "\"C:\\Program Files\\Merovin\\merovin.exe\" --autostart";
// The approval bytes that enable writes; the tests compare against them byte for byte.
const Bytes kEnabled{0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Each test starts with both keys present and empty, and a service bound to this in-memory
// registry.
class RegistryLogOnStartTest : public ::testing::Test {
 protected:
  // The keys as a Windows profile has them.
  void SetUp() override {
    registry.create_key(kRunKey);
    registry.create_key(kApprovedKey);
  }
  // Reads the entry's Run value or approval value; the result is empty when the value is absent.
  std::optional<MemoryRegistry::Value> run_value() const { return registry.get(kRunKey, kEntry); }
  std::optional<MemoryRegistry::Value> approval() const { return registry.get(kApprovedKey, kEntry); }
  // An error from is_enabled fails the test and is treated as off.
  bool enabled() {
    auto answer = service.is_enabled();
    EXPECT_TRUE(answer) << answer.error();
    return answer && answer.value();
  }

  MemoryRegistry registry;
  RegistryLogOnStart service{registry, kEntry, kCommand};
};

// Enable writes the command as a text Run value and writes the exact enabled approval bytes.
TEST_F(RegistryLogOnStartTest, EnableWritesRunValueAndApproval) {
  EXPECT_FALSE(enabled());
  ASSERT_TRUE(service.enable());
  EXPECT_TRUE(enabled());
  EXPECT_EQ(run_value(), MemoryRegistry::Value(std::string(kCommand)));
  EXPECT_EQ(approval(), MemoryRegistry::Value(kEnabled));
}

// A Run value holding another command is replaced, not kept.
TEST_F(RegistryLogOnStartTest, EnableOverwritesAStaleEntry) {
  registry.put(kRunKey, kEntry, std::string("C:\\old\\merovin.exe --autostart"));
  ASSERT_TRUE(service.enable());
  EXPECT_EQ(run_value(), MemoryRegistry::Value(std::string(kCommand)));
}

// Disable deletes only this entry's Run value: other values stay, and the approval value is left
// as enable wrote it.
TEST_F(RegistryLogOnStartTest, DisableRemovesOnlyTheRunValue) {
  ASSERT_TRUE(service.enable());
  registry.put(kRunKey, "Other", std::string("other.exe"));
  ASSERT_TRUE(service.disable());
  EXPECT_FALSE(enabled());
  EXPECT_FALSE(run_value());
  EXPECT_TRUE(registry.get(kRunKey, "Other"));
  EXPECT_EQ(approval(), MemoryRegistry::Value(kEnabled));  // left to the start-up manager
}

// Disabling an entry that is not there fails with an error naming the entry, and a registry
// without the Run key is still without it afterwards.
TEST_F(RegistryLogOnStartTest, DisableWithoutEntryFails) {
  auto first = service.disable();
  ASSERT_FALSE(first);
  EXPECT_NE(first.error().find("Merovin"), std::string::npos) << first.error();

  MemoryRegistry no_run_key;
  RegistryLogOnStart bare{no_run_key, kEntry, kCommand};
  EXPECT_FALSE(bare.disable());
  EXPECT_FALSE(no_run_key.has_key(kRunKey));
}

// The approval value beside an existing Run value decides; a value that cannot
// be judged leaves the entry on.
TEST_F(RegistryLogOnStartTest, ApprovalVerdict) {
  // By these cases, an approval value of at least eight bytes turns the entry off when any of its
  // last eight bytes is non-zero; a shorter, empty, text or missing value leaves it on. For
  // example, eight bytes starting with 0x01 are off, while twelve bytes with four 0xff in front of
  // eight zeros are on.
  struct Case {
    const char* what;
    std::optional<MemoryRegistry::Value> approval;
    bool enabled;
  };
  const Case cases[] = {
      {"as enable writes it", kEnabled, true},
      {"disabled by the user, with a time stamp", Bytes{0x03, 0, 0, 0, 0x10, 0x2f, 0x8c, 0xe4, 0x3b, 0xa1, 0xd9, 0x01}, false},
      {"one non-zero byte in the last eight", Bytes{0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}, false},
      {"exactly eight zero bytes", Bytes(8, 0), true},
      {"eight bytes, the first non-zero", Bytes{0x01, 0, 0, 0, 0, 0, 0, 0}, false},
      {"non-zero head, zero tail", Bytes{0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"shorter than eight bytes", Bytes(7, 0xff), true},
      {"empty", Bytes{}, true},
      {"stored as text", std::string("disabled"), true},
      {"missing", std::nullopt, true},
  };
  for (const auto& c : cases) {
    // Each case gets its own registry that already holds the Run value, so only the approval
    // differs between cases.
    MemoryRegistry store;
    store.put(kRunKey, kEntry, std::string(kCommand));
    store.create_key(kApprovedKey);
    if (c.approval) store.put(kApprovedKey, kEntry, *c.approval);
    RegistryLogOnStart subject{store, kEntry, kCommand};
    auto answer = subject.is_enabled();
    ASSERT_TRUE(answer) << c.what << ": " << answer.error();
    EXPECT_EQ(answer.value(), c.enabled) << c.what;
  }
}

// Enable overwrites an off approval with the enabled bytes, which turns the entry on again.
TEST_F(RegistryLogOnStartTest, EnableRepairsADisabledApproval) {
  registry.put(kRunKey, kEntry, std::string(kCommand));
  registry.put(kApprovedKey, kEntry, Bytes{0x03, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_FALSE(enabled());
  ASSERT_TRUE(service.enable());
  EXPECT_TRUE(enabled());
  EXPECT_EQ(approval(), MemoryRegistry::Value(kEnabled));
}

// A Run value stored as bytes does not count as an entry, even under the right name.
TEST_F(RegistryLogOnStartTest, RunValueThatIsNotTextIsNoEntry) {
  registry.put(kRunKey, kEntry, Bytes{'m', 'e'});
  EXPECT_FALSE(enabled());
}

// With no keys at all, is_enabled answers off instead of failing, and enable creates the Run key
// but never the approval key.
TEST(RegistryLogOnStartKeys, EnableCreatesAMissingRunKeyAndNoApprovalKey) {
  MemoryRegistry registry;
  RegistryLogOnStart service{registry, kEntry, kCommand};
  auto before = service.is_enabled();
  ASSERT_TRUE(before) << before.error();
  EXPECT_FALSE(before.value());

  ASSERT_TRUE(service.enable());
  EXPECT_EQ(registry.get(kRunKey, kEntry), MemoryRegistry::Value(std::string(kCommand)));
  EXPECT_FALSE(registry.has_key(kApprovedKey));
  auto after = service.is_enabled();
  ASSERT_TRUE(after) << after.error();
  EXPECT_TRUE(after.value());
}

// While the Run key refuses writes, enable fails with the registry's access error and changes
// nothing, not even the approval; disable fails too, but reading still works.
TEST(RegistryLogOnStartKeys, RunKeyThatRefusesWritesFailsEnableAndDisable) {
  MemoryRegistry registry;
  registry.create_key(kApprovedKey);
  registry.put(kRunKey, kEntry, std::string(kCommand));
  registry.refuse_writes(kRunKey);
  RegistryLogOnStart service{registry, kEntry, "C:\\new\\merovin.exe --autostart"};

  auto enabled = service.enable();
  ASSERT_FALSE(enabled);
  EXPECT_NE(enabled.error().find("access denied"), std::string::npos) << enabled.error();
  EXPECT_EQ(registry.get(kRunKey, kEntry), MemoryRegistry::Value(std::string(kCommand)));
  EXPECT_FALSE(registry.get(kApprovedKey, kEntry));
  EXPECT_FALSE(service.disable());
  EXPECT_TRUE(service.is_enabled().value());  // reading still works
}

// An approval key that exists but cannot be written might hold a "disabled"
// verdict: enable must not report success then.
TEST(RegistryLogOnStartKeys, ApprovalKeyThatRefusesWritesFailsEnable) {
  // The Run key exists, and the approval key holds an off value and refuses writes.
  MemoryRegistry registry;
  registry.create_key(kRunKey);
  registry.put(kApprovedKey, kEntry, Bytes{0x03, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  registry.refuse_writes(kApprovedKey);
  RegistryLogOnStart service{registry, kEntry, kCommand};
  auto enabled = service.enable();
  ASSERT_FALSE(enabled);
  // The error names the approval key, and the entry stays off.
  EXPECT_NE(enabled.error().find("StartupApproved"), std::string::npos) << enabled.error();
  EXPECT_FALSE(service.is_enabled().value());
}

// A failed enable leaves behind no Run value that would start the program at
// the next log-on: the value it wrote is taken back, or the earlier one restored.
TEST(RegistryLogOnStartKeys, AFailedApprovalTakesTheRunValueBack) {
  // Two starting states are tested: no earlier Run value, and an older command.
  const std::optional<MemoryRegistry::Value> earlier[] = {std::nullopt, std::string("C:\\old\\merovin.exe --autostart")};
  for (const auto& before : earlier) {
    MemoryRegistry registry;
    registry.create_key(kRunKey);
    if (before) registry.put(kRunKey, kEntry, *before);
    registry.create_key(kApprovedKey);
    registry.refuse_writes(kApprovedKey);
    RegistryLogOnStart service{registry, kEntry, kCommand};
    ASSERT_FALSE(service.enable());
    // After the failed enable, the Run value is exactly what it was before, whether absent or the
    // old command.
    EXPECT_EQ(registry.get(kRunKey, kEntry), before);
  }
}

}  // namespace
}  // namespace weft::autostart
