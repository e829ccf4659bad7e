#include "cp852term/launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/write_all.h"

namespace cp852term {

void say_error(std::string_view text) {
  // When standard error fails, nowhere is left to say it.
  platform::write_all(2, "cp852term: " + std::string(text) + "\n");
}

int exec_program(const Command& command) {
  std::vector<char*> argv = {const_cast<char*>(command.program.c_str())};
  for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(command.program.c_str(), argv.data());
  int error = errno;
  say_error("cannot run " + command.program.string() + ": " + std::strerror(error));
  return error == ENOENT ? exit_not_found : exit_cannot_run;
}

}  // namespace cp852term
