#include "cp852term/programs.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace cp852term {

bool known_program(std::string_view name) {
  return std::find(programs.begin(), programs.end(), name) != programs.end();
}

std::array<std::filesystem::path, 2> places(const std::filesystem::path& launcher_folder, std::string_view program) {
  return {launcher_folder / program, launcher_folder.parent_path() / program / program};
}

std::optional<std::filesystem::path> find_program(const std::filesystem::path& launcher_folder,
                                                  std::string_view program) {
  for (const std::filesystem::path& place : places(launcher_folder, program)) {
    std::error_code error;
    if (std::filesystem::is_regular_file(place, error) && ::access(place.c_str(), X_OK) == 0) return place;
  }
  return std::nullopt;
}

}  // namespace cp852term
