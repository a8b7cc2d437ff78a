// Start at log-on on Linux: the desktop entry in the autostart directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "autostart/desktop_entry.hpp"
#include "temp_dir.hpp"

namespace weft::autostart {
namespace {

// Reads the whole file back as one string, line breaks included.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the file's content with text, creating the file when it is absent; the stream closes at
// the end of the statement.
void write_file(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// Each test gets an entry path in a fresh temporary folder whose autostart directory does not
// exist yet, and a service that writes a fixed name and exec line to that path.
class DesktopEntryTest : public ::testing::Test {
 protected:
  // Fails the test when is_enabled reports an error, and treats that case as off.
  bool enabled() {
    auto answer = service.is_enabled();
    EXPECT_TRUE(answer) << answer.error();
    return answer && answer.value();
  }
  // Lists the names of everything in the autostart directory, to catch files left behind.
  std::vector<std::string> dir_listing() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir)) names.push_back(item.path().filename());
    return names;
  }

  merovin::testing::TempDir temp;
  std::filesystem::path dir = temp.path() / "config" / "autostart";  // not there yet
  std::filesystem::path file = dir / "merovin.desktop";
  DesktopEntryLogOnStart service{file, "Merovin", desktop_exec_line("/opt/Merovin/merovin", {"--autostart"})};
};

// The full enable, check and disable cycle, starting without the directory, so enable has to
// create it.
TEST_F(DesktopEntryTest, EnableIsEnabledDisable) {
  EXPECT_FALSE(enabled());
  ASSERT_TRUE(service.enable());
  EXPECT_TRUE(enabled());
  // Enable writes exactly these six lines: the exec words are quoted and the autostart key is set
  // on.
  EXPECT_EQ(read_file(file),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Merovin\n"
            "Exec=\"/opt/Merovin/merovin\" \"--autostart\"\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
  EXPECT_EQ(dir_listing(), std::vector<std::string>{"merovin.desktop"});  // no temporary file left

  ASSERT_TRUE(service.disable());
  EXPECT_FALSE(enabled());
  EXPECT_FALSE(std::filesystem::exists(file));
  // A second disable has nothing to remove, so it must fail with an error naming the path.
  auto again = service.disable();
  ASSERT_FALSE(again);
  EXPECT_NE(again.error().find(file.string()), std::string::npos) << again.error();
}

// By these cases, Hidden=true or the autostart-enabled key set to false turns the entry off.
// Blanks around the equals sign and a CR line ending are accepted, commented lines and keys in
// other groups are ignored, and an empty file counts as on.
TEST_F(DesktopEntryTest, HandEditedEntries) {
  struct Case {
    const char* text;
    bool enabled;
  };
  const Case cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=merovin\nHidden=true\n", false},
      {"[Desktop Entry]\nHidden = true\r\nExec=merovin\n", false},
      {"# off for now\n[Desktop Entry]\nExec=merovin\nHidden=false\n", true},
      {"[Desktop Entry]\nExec=merovin\n#Hidden=true\n", true},
      {"[Desktop Entry]\nExec=merovin\n[Desktop Action quit]\nHidden=true\n", true},
      {"[Desktop Entry]\nExec=merovin\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled = false\r\nExec=merovin\n", false},
      {"[Desktop Entry]\nExec=merovin\nX-GNOME-Autostart-enabled=true\n", true},
      {"", true},
  };
  // The directory has to exist here, because write_file does not create it.
  std::filesystem::create_directories(dir);
  for (const auto& c : cases) {
    write_file(file, c.text);
    EXPECT_EQ(enabled(), c.enabled) << c.text;
  }
}

// Enabling over an entry that is off writes a new entry, so the entry is on again and points at
// the new program path.
TEST_F(DesktopEntryTest, EnableReplacesAnEntryThatIsOff) {
  std::filesystem::create_directories(dir);
  for (const char* off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
    write_file(file, std::string("[Desktop Entry]\nExec=/old/merovin\n") + off + "\n");
    ASSERT_TRUE(service.enable());
    EXPECT_TRUE(enabled()) << off;
    EXPECT_NE(read_file(file).find("/opt/Merovin/merovin"), std::string::npos);
  }
}

// Without a home folder the service exists all the same; each use says why it cannot work.
TEST(DesktopEntryWithoutHome, EveryOperationFailsWithTheReason) {
  // The service is built from an error instead of a path, and every operation returns that same
  // message unchanged.
  DesktopEntryLogOnStart service{Error{"cannot find the home directory for the autostart entry"}, "Merovin",
                                 desktop_exec_line("/opt/Merovin/merovin", {"--autostart"})};
  auto enabled = service.is_enabled();
  ASSERT_FALSE(enabled);
  EXPECT_EQ(enabled.error(), "cannot find the home directory for the autostart entry");
  EXPECT_EQ(service.enable().error(), "cannot find the home directory for the autostart entry");
  EXPECT_EQ(service.disable().error(), "cannot find the home directory for the autostart entry");
}

// Each failure message must contain the path that could not be used.
TEST_F(DesktopEntryTest, FailuresNameThePath) {
  // The autostart directory is a plain file: nothing can be created in it.
  std::filesystem::create_directories(dir.parent_path());
  // A file where the directory should be makes the directory's creation fail.
  write_file(dir, "not a directory");
  auto enabled = service.enable();
  ASSERT_FALSE(enabled);
  EXPECT_NE(enabled.error().find(dir.string()), std::string::npos) << enabled.error();

  // The entry is a directory: it cannot be read, which is no answer.
  std::filesystem::remove(dir);
  std::filesystem::create_directories(file);
  auto answer = service.is_enabled();
  ASSERT_FALSE(answer);
  EXPECT_NE(answer.error().find(file.string()), std::string::npos) << answer.error();
}

// Every word is double-quoted, the argument included, and % is doubled as the exec field's own
// escape.
TEST(DesktopExecLine, QuotesAndEscapesEveryWord) {
  struct Case {
    const char* path;
    const char* exec;
  };
  const Case cases[] = {
      {"/usr/bin/merovin", R"("/usr/bin/merovin" "--autostart")"},
      {"/home/anna/My Apps/merovin", R"("/home/anna/My Apps/merovin" "--autostart")"},
      // Inside quotes '"', '`', '$' and '\' take a backslash, and the string
      // escapes of the file double every backslash once more.
      {"/opt/a\"b/merovin", R"("/opt/a\\"b/merovin" "--autostart")"},
      {"/opt/$HOME`id`/merovin", R"("/opt/\\$HOME\\`id\\`/merovin" "--autostart")"},
      {"/opt/back\\slash/merovin", R"("/opt/back\\\\slash/merovin" "--autostart")"},
      {"/opt/100%/merovin", R"("/opt/100%%/merovin" "--autostart")"},
      // A line break would end the key and start a new one.
      {"/opt/x\nHidden=true/merovin", R"("/opt/x\nHidden=true/merovin" "--autostart")"},
  };
  // The line-break case expects the two characters backslash and n, so a path cannot add a key of
  // its own.
  for (const auto& c : cases) EXPECT_EQ(desktop_exec_line(c.path, {"--autostart"}), c.exec) << c.path;
}

// XDG_CONFIG_HOME and HOME are process-wide: set and restore them here only.
class EnvironmentVariable {
 public:
  // Saves the old value, then sets the new one, or unsets the variable when value is null.
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // Puts the saved value back, or unsets the variable when it had no value before.
  ~EnvironmentVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // The pointer is only stored, so the name must outlive the object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Only an absolute XDG_CONFIG_HOME is used; an unset, empty or relative one falls back to
// HOME/.config.
TEST(UserAutostartDir, FollowsXdgConfigHome) {
  struct Case {
    const char* config_home;
    const char* home;
    const char* dir;
  };
  const Case cases[] = {
      {"/srv/cfg", "/home/anna", "/srv/cfg/autostart"},
      {nullptr, "/home/anna", "/home/anna/.config/autostart"},
      {"", "/home/anna", "/home/anna/.config/autostart"},
      {"relative/cfg", "/home/anna", "/home/anna/.config/autostart"},  // only absolute paths count
  };
  for (const auto& c : cases) {
    // Both guards last for one case only, so each case starts from the values it sets, and the
    // process's own values are restored after it.
    EnvironmentVariable config("XDG_CONFIG_HOME", c.config_home);
    EnvironmentVariable home("HOME", c.home);
    auto dir = user_autostart_dir();
    ASSERT_TRUE(dir) << dir.error();
    EXPECT_EQ(dir.value(), c.dir);
  }
}

}  // namespace
}  // namespace weft::autostart
