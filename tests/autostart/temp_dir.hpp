/*
 * Creates a uniquely named directory in the system temp directory when constructed, throwing if
 * that fails, and removes it with everything inside when destroyed; copying is disabled.
 */
#pragma once
// A fresh directory for one test, removed afterwards.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace merovin::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "merovin-test-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX of pattern in place, so on success pattern already
    // holds the created directory's name.
    path_ = ::mkdtemp(pattern.data()) ? pattern : throw std::runtime_error("mkdtemp failed");
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace merovin::testing
