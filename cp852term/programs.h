// The programs that cp852term starts, and where it finds them.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "generated/program_list.h"

namespace cp852term {

// The names of the programs, as the build writes them from its list.
using project::programs;

// Whether `name` is one of the programs: their bare names only, never a
// path or anything else.
bool known_program(std::string_view name);

// Where the program may be, seen from the launcher's own executable
// (`launcher`, its links resolved). In the build tree, where the launcher is
// cp852term/cp852term, each program has a folder of its own beside the
// launcher's: there alone. Anywhere else (an installation): in the
// programs' folder, ../libexec/student-console-programs from the launcher's
// bin/ (the build's PROGRAMS_FROM_LAUNCHER), then beside the launcher.
std::vector<std::filesystem::path> places(const std::filesystem::path& launcher, std::string_view program);

// Those places but the launcher itself (bin/sqmult, its link): where the
// program was looked for, as said when it is not there.
std::vector<std::filesystem::path> places_looked(const std::filesystem::path& launcher, std::string_view program);

// The first of those places that holds an executable file other than the
// launcher itself (bin/sqmult is a link to the launcher, which is started
// under the program's name).
std::optional<std::filesystem::path> find_program(const std::filesystem::path& launcher, std::string_view program);

// The first of those places that holds a file, executable or not, other than
// the launcher: where a program is that find_program passes over because it
// cannot be run.
std::optional<std::filesystem::path> find_program_file(const std::filesystem::path& launcher, std::string_view program);

}  // namespace cp852term
