#include "cp852term/launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/write_all.h"

namespace cp852term {

void say_error(std::string_view text) {
  // When standard error fails, nowhere is left to say it.
  platform::write_all(2, "cp852term: " + std::string(text) + "\n");
}

int exec_program(const std::filesystem::path& program) {
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  ::execv(program.c_str(), argv);
  int error = errno;
  say_error("cannot run " + program.string() + ": " + std::strerror(error));
  return error == ENOENT ? exit_not_found : exit_cannot_run;
}

}  // namespace cp852term
