// A paste hands over only the local regular files of real file systems that
// its list names, each once, and no more of each than its bound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gtk/pasted_files.hpp"

namespace weft::gtk {
namespace {

namespace fs = std::filesystem;

// Only file: addresses with an empty or "localhost" host give a path, with percent escapes
// decoded. Other hosts, other schemes, bare paths, the relative file: form, an escaped slash or
// NUL, and a line starting with "#" all give nothing.
TEST(PastedPaths, OnlyLocalFileAddressesGiveAPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"file:///tmp/a.png", "/tmp/a.png"},
      {"file://localhost/tmp/a.png", "/tmp/a.png"},
      {"file:///tmp/%D1%84%D0%BE%D1%82%D0%BE%201.png", "/tmp/фото 1.png"},
      {"file://other.example/tmp/a.png", nullptr},
      {"http://127.0.0.1/a.png", nullptr},
      {"sftp://host/tmp/a.png", nullptr},
      {"/tmp/a.png", nullptr},
      {"file:relative.png", nullptr},
      {"file:///tmp/a%2Fb.png", nullptr},  // an escaped separator is no path
      {"file:///tmp/a%00.png", nullptr},
      {"# file:///tmp/a.png", nullptr},  // a comment of the list
  };
  for (const auto& [uri, path] : cases) {
    // A null path in a case stands for an empty result.
    EXPECT_EQ(pasted_paths(uri), path ? std::vector<std::string>{path} : std::vector<std::string>{}) << uri;
  }
}

// Repeats uri with CRLF line ends `times` times, making a list that names one file over and over.
std::string listing(const std::string& uri, std::size_t times) {
  std::string list;
  for (std::size_t i = 0; i < times; ++i) list += uri + "\r\n";
  return list;
}

// Lines may end in CRLF, in LF alone, or in nothing at the end. Duplicates are dropped after
// decoding and host handling, so both spellings of "/a b" give one path. At most kMaxPastedFiles
// paths come back, the first in order. Text after a NUL is ignored.
TEST(PastedPaths, AListGivesEachPathOnceInOrderUpToTheBound) {
  std::string many;
  // kMaxPastedFiles + 50 distinct paths, so it is the bound, not the removal of duplicates, that
  // cuts the list.
  for (std::size_t i = 0; i < kMaxPastedFiles + 50; ++i) many += "file:///f/" + std::to_string(i) + "\r\n";
  std::vector<std::string> first;
  for (std::size_t i = 0; i < kMaxPastedFiles; ++i) first.push_back("/f/" + std::to_string(i));
  const struct {
    const char* name;
    std::string list;
    std::vector<std::string> paths;
  } cases[] = {
      {"in order, others left out", "file:///a\r\nhttp://x/b\r\nfile:///c\r\n", {"/a", "/c"}},
      {"lines ended by newlines alone", "file:///a\nfile:///c", {"/a", "/c"}},
      {"one file named many times", listing("file:///big.bin", 10000), {"/big.bin"}},
      {"the same path spelt two ways", "file:///a%20b\r\nfile://localhost/a%20b\r\n", {"/a b"}},
      {"more files than the bound", many, first},
      {"nothing after a NUL", std::string("file:///a\r\n") + '\0' + "file:///c\r\n", {"/a"}},
      {"an empty list", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(pasted_paths(c.list), c.paths) << c.name;
}

// What the page would get of the file: no more than its size, from where it stands.
std::string page_gets(const PastedFile& file) {
  // The buffer is sized to file.size, so the read never asks for more than the file's bound.
  std::string bytes(file.size, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(file.file.fd(), bytes.data() + got, bytes.size() - got);
    // Zero is end of file and a negative count is an error; either ends the loop, and the buffer
    // is trimmed to what was read.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

class PastedFileOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name carries the process id, so separate runs of the test do not share files.
    dir_ = fs::temp_directory_path() / ("weft-pasted-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path dir_;
};

// The name is kept verbatim, with non-Latin letters and markup characters alike. The type comes
// from the extension alone, and no extension gives an empty type. Content with a NUL byte comes
// through whole.
TEST_F(PastedFileOpen, AFileIsOpenedWithItsNameAndTypeByName) {
  const struct {
    const char* name;
    const char* type;
  } cases[] = {
      {"снимок.png", "image/png"},
      {"отчёт.pdf", "application/pdf"},
      {"<img src=x onerror=alert(1)>.txt", "text/plain"},
      {"no-extension", ""},
  };
  for (const auto& c : cases) {
    // "a\0b" is built with length 3, so the embedded NUL does not end the string.
    const auto file = open_pasted_file(write(c.name, std::string("a\0b", 3)));
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(file->name, c.name);
    EXPECT_EQ(file->type, c.type) << c.name;
    EXPECT_EQ(page_gets(*file), std::string("a\0b", 3));
  }
}

// With a bound of 4, the ten-byte file gives its first four bytes and a size of 4. Files of four
// bytes, two bytes and none come whole, with size equal to their length.
TEST_F(PastedFileOpen, AFileOverTheBoundGivesOnlyAsMuchAsIt) {
  const struct {
    const char* name;
    const char* bytes;
    const char* gets;
  } cases[] = {
      {"long.bin", "0123456789", "0123"},
      {"just.bin", "0123", "0123"},
      {"short.bin", "01", "01"},
      {"empty.bin", "", ""},
  };
  for (const auto& c : cases) {
    const auto file = open_pasted_file(write(c.name, c.bytes), 4);
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(file->size, std::string(c.gets).size()) << c.name;
    EXPECT_EQ(page_gets(*file), c.gets) << c.name;
  }
}

// Whatever kind it reports, what is no regular file of a real file system is
// never read: procfs says its files are regular and empty, and yields a
// process's environment from them.
TEST_F(PastedFileOpen, WhatIsNoRegularFileOfARealFileSystemGivesNothing) {
  // The FIFO and the link are made inside dir_, so TearDown removes them with it.
  const std::string pipe = (dir_ / "pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink("/proc/self/environ", dir_ / "environ");
  const std::string cases[] = {
      pipe,  // a pipe without a writer would block a plain open: this must not hang
      dir_.string(),
      (dir_ / "missing.png").string(),
      "/dev/zero",
      "/dev/null",
      "/dev/tty",
      "/proc/self/environ",
      "/proc/self/maps",
      "/proc/self/status",
      (dir_ / "environ").string(),  // a link to it
      "/sys/kernel/mm/transparent_hugepage/enabled",
      "/sys/devices/system/cpu/online",
  };
  for (const std::string& path : cases) EXPECT_FALSE(open_pasted_file(path)) << path;
}

// Links are matched to the file they lead to: the symlink, the hard link and the repeat of a all
// collapse into a, and the /proc entry is dropped. That leaves a then b, in order of first
// appearance.
TEST_F(PastedFileOpen, EachFileIsHandedOnceWhateverPathLeadsToIt) {
  const std::string a = write("a.txt", "a"), b = write("b.txt", "b");
  fs::create_symlink(a, dir_ / "link to a");
  fs::create_hard_link(a, dir_ / "hard link to a");
  const auto files = open_pasted_files(
      {a, (dir_ / "link to a").string(), b, (dir_ / "hard link to a").string(), "/proc/self/environ", a});
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "a.txt");
  EXPECT_EQ(files[1].name, "b.txt");
}

// Whatever the bytes, the file is named "image.png" with type "image/png". A bound of 16 is more
// than the first input holds, so it comes whole; a bound of 4 cuts "0123456789" to "0123".
TEST(PastedPng, IsNamedAsABrowserNamesAPastedPictureAndBounded) {
  const auto whole = pasted_png("\x89PNG....", 16);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->name, "image.png");
  EXPECT_EQ(whole->type, "image/png");
  EXPECT_EQ(page_gets(*whole), "\x89PNG....");
  const auto cut = pasted_png("0123456789", 4);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size, 4u);
  EXPECT_EQ(page_gets(*cut), "0123");
}

}  // namespace
}  // namespace weft::gtk
