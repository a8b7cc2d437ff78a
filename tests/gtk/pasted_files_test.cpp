// A paste reads only local regular files, and no more of each than its bound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gtk/pasted_files.hpp"

namespace weft::gtk {
namespace {

namespace fs = std::filesystem;

TEST(PastedFiles, OnlyLocalFileAddressesGiveAPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"file:///tmp/a.png", "/tmp/a.png"},
      {"file://localhost/tmp/a.png", "/tmp/a.png"},
      {"file:///tmp/%D1%84%D0%BE%D1%82%D0%BE%201.png", "/tmp/фото 1.png"},
      {"file://other.example/tmp/a.png", nullptr},
      {"http://127.0.0.1/a.png", nullptr},
      {"sftp://host/tmp/a.png", nullptr},
      {"/tmp/a.png", nullptr},
      {"file:relative.png", nullptr},
  };
  for (const auto& [uri, path] : cases) {
    const auto paths = local_paths({uri});
    EXPECT_EQ(paths, path ? std::vector<std::string>{path} : std::vector<std::string>{}) << uri;
  }
  EXPECT_EQ(local_paths({"file:///a", "http://x/b", "file:///c"}), (std::vector<std::string>{"/a", "/c"}));
}

class PastedFileRead : public ::testing::Test {
 protected:
  void SetUp() override {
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

TEST_F(PastedFileRead, AFileIsReadWholeWithItsNameAndTypeByName) {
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
    const auto file = read_pasted_file(write(c.name, std::string("a\0b", 3)));
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(file->name, c.name);
    EXPECT_EQ(file->type, c.type) << c.name;
    EXPECT_EQ(file->bytes, std::string("a\0b", 3));
  }
}

TEST_F(PastedFileRead, AFileOverTheBoundIsReadOnlyAsFarAsIt) {
  EXPECT_EQ(read_pasted_file(write("long.bin", "0123456789"), 4)->bytes, "0123");
  EXPECT_EQ(read_pasted_file(write("just.bin", "0123"), 4)->bytes, "0123");
  EXPECT_EQ(read_pasted_file(write("empty.bin", ""), 4)->bytes, "");
}

TEST_F(PastedFileRead, WhatIsNoRegularFileGivesNothing) {
  const std::string pipe = (dir_ / "pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A pipe without a writer would block a plain open: this must not hang.
  EXPECT_FALSE(read_pasted_file(pipe));
  EXPECT_FALSE(read_pasted_file(dir_.string()));
  EXPECT_FALSE(read_pasted_file((dir_ / "missing.png").string()));
  EXPECT_FALSE(read_pasted_file("/dev/zero"));
}

TEST(PastedPng, IsNamedAsABrowserNamesAPastedPictureAndBounded) {
  const PastedFile whole = pasted_png("\x89PNG....", 16);
  EXPECT_EQ(whole.name, "image.png");
  EXPECT_EQ(whole.type, "image/png");
  EXPECT_EQ(whole.bytes, "\x89PNG....");
  EXPECT_EQ(pasted_png("0123456789", 4).bytes, "0123");
}

}  // namespace
}  // namespace weft::gtk
