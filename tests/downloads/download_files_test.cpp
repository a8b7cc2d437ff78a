/*
 * Checks where finished downloads end up: free_path picks the first name in a folder that is
 * neither on disk nor reserved, and move_into_place moves a temporary file to its target or, when
 * that name is taken, to the next free variant. Each test works in its own TempDir, and the
 * fixture's is_reserved answers from a set the test fills. The checks list the folder afterwards
 * so that a stray temporary file or an overwritten file shows up.
 */
#include "weft/download_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "temp_dir.hpp"

namespace weft {
namespace {

namespace fs = std::filesystem;

// Writes text to path, replacing any file there, and returns the path as a string for use as a
// source or target name.
std::string write(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
  return path.string();
}

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Collects only the file names directly inside folder, so a test can compare the folder's whole
// contents against an expected set.
std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename().string());
  return found;
}

class DownloadFiles : public ::testing::Test {
 protected:
  merovin::testing::TempDir dir;
  std::set<std::string> reserved;
  // Captures this, so the check sees entries a test adds to reserved after the fixture is built.
  Reserved is_reserved = [this](const std::string& path) { return reserved.count(path) > 0; };
  std::string folder() const { return dir.path().string(); }
};

TEST_F(DownloadFiles, FreePathSkipsFilesOnDiskAndReservedPaths) {
  write(dir.path() / "a.txt", "on disk");
  reserved.insert((dir.path() / "a (1).txt").string());
  // a.txt is on disk and a (1).txt is reserved, so the first free variant is a (2).txt; b.txt is
  // free as it stands.
  EXPECT_EQ(free_path(folder(), "a.txt", is_reserved), (dir.path() / "a (2).txt").string());
  EXPECT_EQ(free_path(folder(), "b.txt", is_reserved), (dir.path() / "b.txt").string());
}

TEST_F(DownloadFiles, FinishedFileMovesToItsTarget) {
  const std::string temp = write(dir.path() / ".a.txt.part", "content");
  auto placed = move_into_place(temp, (dir.path() / "a.txt").string(), folder(), "a.txt", is_reserved);
  ASSERT_TRUE(placed) << placed.error();
  EXPECT_EQ(placed.value(), (dir.path() / "a.txt").string());
  EXPECT_EQ(read(placed.value()), "content");
  EXPECT_EQ(names(dir.path()), (std::set<std::string>{"a.txt"}));
}

// Another program wrote the name while the download ran: its file stays.
TEST_F(DownloadFiles, TargetTakenMeanwhileIsNeverReplaced) {
  const std::string temp = write(dir.path() / ".a.txt.part", "download");
  write(dir.path() / "a.txt", "someone else's");
  reserved.insert((dir.path() / "a (1).txt").string());
  auto placed = move_into_place(temp, (dir.path() / "a.txt").string(), folder(), "a.txt", is_reserved);
  ASSERT_TRUE(placed) << placed.error();
  EXPECT_EQ(placed.value(), (dir.path() / "a (2).txt").string());
  EXPECT_EQ(read(dir.path() / "a.txt"), "someone else's");
  EXPECT_EQ(read(placed.value()), "download");
  EXPECT_EQ(names(dir.path()), (std::set<std::string>{"a.txt", "a (2).txt"}));
}

TEST_F(DownloadFiles, FailureLeavesNothingBehind) {
  const std::string temp = write(dir.path() / ".a.txt.part", "partial");
  const fs::path gone = dir.path() / "no such folder";
  // The target folder does not exist, so the move fails, and the empty listing shows the .part
  // file was removed as well.
  auto placed = move_into_place(temp, (gone / "a.txt").string(), gone.string(), "a.txt", is_reserved);
  EXPECT_FALSE(placed);
  EXPECT_TRUE(names(dir.path()).empty());
}

}  // namespace
}  // namespace weft
