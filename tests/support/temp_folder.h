// A fresh, empty folder for one test, removed with all it holds.
#pragma once

#include <filesystem>
#include <string_view>

namespace support {

class TempFolder {
 public:
  // <system temporary folder>/<prefix>-XXXXXX; throws std::system_error
  // when it cannot be made.
  explicit TempFolder(std::string_view prefix = "test");
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Folders inside that a test made unwritable are made writable again
  // first, so that they can be emptied.
  ~TempFolder();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace support
