#include "launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace cp852term {

void say_error(std::string_view text) {
  std::string line = "cp852term: " + std::string(text) + "\n";
  if (::write(2, line.data(), line.size()) < 0) {
    // nowhere left to say it
  }
}

int exec_program(const std::filesystem::path& program) {
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  ::execv(program.c_str(), argv);
  int error = errno;
  say_error("cannot run " + program.string() + ": " + std::strerror(error));
  return error == ENOENT ? exit_not_found : exit_cannot_run;
}

}  // namespace cp852term
