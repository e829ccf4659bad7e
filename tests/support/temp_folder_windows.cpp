// Temporary folders for the Windows build's tests. Its C runtime has no
// mkdtemp: names are drawn until one is new, which creating the folder
// tells at once.
#include "tests/support/temp_folder.h"

#include <random>
#include <string>
#include <system_error>

namespace support {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view prefix) {
  constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 draw(seed());
  std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
  const fs::path folder = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = std::string(prefix) + "-";
    for (int i = 0; i < 6; ++i) name += letters[letter(draw)];
    // Throws std::filesystem::filesystem_error, a std::system_error, when it cannot
    // be made; false when the name is taken.
    if (fs::create_directory(folder / name)) {
      path_ = folder / name;
      return;
    }
  }
  throw std::system_error(std::make_error_code(std::errc::file_exists), "no new temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace support
