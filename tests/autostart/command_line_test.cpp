/*
 * Checks how a log-on command line is built from a program path and its arguments: the path is
 * quoted only when it contains a blank, and the arguments follow unquoted, one space apart.
 */
#include <gtest/gtest.h>

#include "autostart/command_line.hpp"

namespace weft::autostart {
namespace {

TEST(EntryCommandLine, QuotesOnlyAPathWithABlank) {
  struct Case {
    const char* path;
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {"C:\\Merovin\\merovin.exe", {"--autostart"}, "C:\\Merovin\\merovin.exe --autostart"},
      {"C:\\Program Files\\Merovin\\merovin.exe", {"--autostart"},
       "\"C:\\Program Files\\Merovin\\merovin.exe\" --autostart"},
      {"C:\\Users\\Анна Петрова\\merovin.exe", {"--autostart"}, "\"C:\\Users\\Анна Петрова\\merovin.exe\" --autostart"},
      {"C:\\Merovin\\merovin.exe", {}, "C:\\Merovin\\merovin.exe"},
      {"C:\\Merovin\\merovin.exe", {"--autostart", "--quiet"}, "C:\\Merovin\\merovin.exe --autostart --quiet"},
  };
  // An empty argument list leaves the bare path, with no trailing space.
  for (const auto& c : cases) EXPECT_EQ(entry_command_line(c.path, c.args), c.line) << c.path;
}

}  // namespace
}  // namespace weft::autostart
