/*
 * Turns a program's bare name into the path to start. places() derives the candidates, in order of
 * preference, from the launcher's path alone; the searches and places_looked() then leave out
 * those that are the launcher itself. Nothing is kept between calls, so each one looks at the file
 * system afresh.
 */
#include "cp852term/programs.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace cp852term {

bool known_program(std::string_view name) {
  return std::find(programs.begin(), programs.end(), name) != programs.end();
}

std::vector<std::filesystem::path> places(const std::filesystem::path& launcher, std::string_view program) {
  const std::filesystem::path folder = launcher.parent_path();
  // /b/cp852term/cp852term and sqmult give /b/sqmult/sqmult.
  if (folder.filename() == "cp852term") return {folder.parent_path() / program / program};
  // Normalized as text only, so the place need not exist: /usr/bin/cp852term gives
  // /usr/libexec/student-console-programs/sqmult, without the "..".
  return {(folder / PROGRAMS_FROM_LAUNCHER / program).lexically_normal(), folder / program};
}

namespace {

bool is_file(const std::filesystem::path& place) {
  std::error_code error;
  return std::filesystem::is_regular_file(place, error);
}

bool is_executable_file(const std::filesystem::path& place) {
  // X_OK on a folder means it may be searched, so is_file must rule folders out.
  return is_file(place) && ::access(place.c_str(), X_OK) == 0;
}

// Whether the place is the launcher: a link to it, or the launcher's own
// file under another name. Starting it would start the launcher again.
bool is_launcher(const std::filesystem::path& place, const std::filesystem::path& launcher) {
  std::error_code error;
  // With `error` passed, a place that does not exist gives false instead of throwing, and so stays
  // in places_looked's list.
  return std::filesystem::equivalent(place, launcher, error);
}

std::optional<std::filesystem::path> first_place(const std::filesystem::path& launcher, std::string_view program,
                                                 bool (*holds)(const std::filesystem::path&)) {
  for (const std::filesystem::path& place : places(launcher, program))
    if (holds(place) && !is_launcher(place, launcher)) return place;
  return std::nullopt;
}

}  // namespace

std::vector<std::filesystem::path> places_looked(const std::filesystem::path& launcher, std::string_view program) {
  std::vector<std::filesystem::path> looked;
  for (const std::filesystem::path& place : places(launcher, program))
    if (!is_launcher(place, launcher)) looked.push_back(place);
  return looked;
}

std::optional<std::filesystem::path> find_program(const std::filesystem::path& launcher, std::string_view program) {
  return first_place(launcher, program, is_executable_file);
}

std::optional<std::filesystem::path> find_program_file(const std::filesystem::path& launcher,
                                                       std::string_view program) {
  return first_place(launcher, program, is_file);
}

}  // namespace cp852term
