#include "weft/download_names.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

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

// A sender's name cannot show as another (bidirectional controls reorder what
// follows them) nor hide the file: what does not show goes, whole characters only.
TEST(SafeFileName, DropsControlsAndWhatIsNoUtf8AndKeepsABaseThatShows) {
  const struct {
    std::string suggested;
    std::string name;
  } cases[] = {
      {"invoice\u2066\u0085\u009b\u202Egnp.exe", "invoicegnp.exe"},
      {"a\u061Cb\u200Ec\u200Fd.txt", "abcd.txt"},
      {"фото\u00A01 — копия.png", "фото\u00A01 — копия.png"},  // a no-break space shows
      {"caf\xe9.txt", "caf.txt"},                                 // Latin-1, no UTF-8
      {"a\xC0\xAF" "b\xED\xA0\x80" "c\xF4\x90\x80\x80" "d", "abcd"},   // overlong, surrogate, past Unicode
      {"cut\xE2\x80", "cut"},                                     // a character cut short
      {std::string(300, '\x80') + ".txt", "download.txt"},
      {"\u202E.txt", "download.txt"},
      {"\xff\xfe . tar.gz", "download.tar.gz"},
      {"\u2067\u2069", "download"},
      {".bashrc", "bashrc"},  // the sender's own dot is dropped as before
  };
  for (const auto& c : cases) EXPECT_EQ(safe_file_name(c.suggested), c.name) << c.suggested;
}

// Every control of C1 and every bidirectional control, each on its own.
TEST(SafeFileName, DropsEachC1AndBidirectionalControl) {
  std::vector<char32_t> controls = {0x061C, 0x200E, 0x200F};
  for (char32_t cp = 0x80; cp <= 0x9F; ++cp) controls.push_back(cp);
  for (char32_t cp = 0x202A; cp <= 0x202E; ++cp) controls.push_back(cp);
  for (char32_t cp = 0x2066; cp <= 0x2069; ++cp) controls.push_back(cp);
  for (const char32_t cp : controls) {
    std::string utf8;
    if (cp < 0x800) {
      utf8 = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
    }
    EXPECT_EQ(safe_file_name("a" + utf8 + "b.txt"), "ab.txt") << std::hex << static_cast<unsigned>(cp);
  }
}

// What Windows would take as something else than one plain file.
TEST(WindowsFileName, MakesEveryNameAPlainFileOnWindows) {
  const struct {
    std::string suggested;
    std::string name;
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
      {"CONIN$", "_CONIN$"},
      {"conout$.log", "_conout$.log"},
      {"COM0", "_COM0"},
      {"lpt0.txt", "_lpt0.txt"},
      {"COM\u00B9", "_COM\u00B9"},
      {"com\u00B2.txt", "_com\u00B2.txt"},
      {"LPT\u00B3 .log", "_LPT\u00B3 .log"},
      {"COM\u2074", "COM\u2074"},  // no other superscript
      {"COM00", "COM00"},
      {"CONIN", "CONIN"},
      {"nul." + std::string(196, 'x') + ".txt", "_nul." + std::string(191, 'x') + ".txt"},  // within 200 bytes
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
