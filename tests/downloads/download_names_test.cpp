#include "weft/download_names.hpp"

#include <gtest/gtest.h>

#include <set>

namespace weft {
namespace {

TEST(SafeFileName, KeepsOnlyAPlainNameOfTheLastComponent) {
  const struct {
    const char* suggested;
    const char* name;
  } cases[] = {
      {"notes.txt", "notes.txt"},
      {"имя файла.pdf", "имя файла.pdf"},
      {"../../etc/passwd", "passwd"},
      {"..\\..\\win.ini", "win.ini"},
      {"C:\\Users\\anna\\report.doc", "report.doc"},
      {"/etc/cron.d/job", "job"},
      {"evil\x01\nname\x7f.sh", "evilname.sh"},
      {".bashrc", "bashrc"},
      {"  spaced .txt. ", "spaced .txt"},
      {"..", "download"},
      {"folder/", "download"},
      {"", "download"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_file_name(c.suggested), c.name) << c.suggested;
}

// What Windows would take as something else than one plain file.
TEST(WindowsFileName, MakesEveryNameAPlainFileOnWindows) {
  const struct {
    const char* suggested;
    const char* name;
  } cases[] = {
      {"notes.txt", "notes.txt"},
      {"report:secret.txt", "report_secret.txt"},  // not a hidden stream of "report"
      {"a<b>c\"d|e?f*g.txt", "a_b_c_d_e_f_g.txt"},
      {"CON", "_CON"},
      {"nul.txt", "_nul.txt"},
      {"Com1.log", "_Com1.log"},
      {"lpt9", "_lpt9"},
      {"COM10.txt", "COM10.txt"},
      {"console.txt", "console.txt"},
      {"..\\..\\aux.h", "_aux.h"},
      {"", "download"},
  };
  for (const auto& c : cases) EXPECT_EQ(windows_file_name(c.suggested), c.name) << c.suggested;
}

// Pieces joined one after another (GCC 12 warns on a chain of string additions).
std::string joined(std::initializer_list<std::pair<std::string_view, int>> pieces) {
  std::string s;
  for (const auto& [piece, times] : pieces) {
    for (int i = 0; i < times; ++i) s.append(piece);
  }
  return s;
}

TEST(SafeFileName, ShortensALongNameBeforeItsExtensionWithinWholeCharacters) {
  const struct {
    std::string suggested;
    std::string name;
  } cases[] = {
      {joined({{"a", 300}, {".pdf", 1}}), joined({{"a", 196}, {".pdf", 1}})},
      {joined({{"я", 150}, {".pdf", 1}}), joined({{"я", 98}, {".pdf", 1}})},           // two bytes a letter
      {joined({{"x", 1}, {"я", 150}, {".pdf", 1}}), joined({{"x", 1}, {"я", 97}, {".pdf", 1}})},  // never half a letter
      {joined({{"b", 300}}), joined({{"b", 200}})},
      {joined({{"c", 300}, {".", 1}, {"d", 40}}), joined({{"c", 200}})},  // no real extension
      {joined({{"e", 195}, {" ", 5}, {"e", 100}, {".txt", 1}}), joined({{"e", 195}, {".txt", 1}})},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_file_name(c.suggested), c.name) << c.suggested.size();
}

TEST(NameVariant, NumbersBeforeTheLastExtension) {
  const struct {
    const char* name;
    unsigned n;
    const char* variant;
  } cases[] = {
      {"notes.txt", 0, "notes.txt"},
      {"notes.txt", 1, "notes (1).txt"},
      {"notes.txt", 12, "notes (12).txt"},
      {"archive.tar.gz", 2, "archive.tar (2).gz"},
      {"README", 1, "README (1)"},
      {".profile", 1, ".profile (1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(name_variant(c.name, c.n), c.variant) << c.name << " " << c.n;
}

TEST(FreeName, TakesTheFirstVariantNotTaken) {
  const std::set<std::string> taken{"a.txt", "a (1).txt", "a (3).txt"};
  auto is_taken = [&](const std::string& name) { return taken.count(name) > 0; };
  EXPECT_EQ(free_name("a.txt", is_taken), "a (2).txt");
  EXPECT_EQ(free_name("b.txt", is_taken), "b.txt");
}

}  // namespace
}  // namespace weft
