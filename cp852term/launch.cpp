/*
 * Replaces the current process with a program, and turns a failed start into one line on standard
 * error and an exit code. Around that it ends and reaps a child, reads the erase key and moves
 * descriptors above 2. run_without_conversion goes through exec_program, which looks into the
 * program's file only after execv has failed. No state is kept between calls.
 */
#include "cp852term/launch.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/write_all.h"

namespace cp852term {

namespace {

// The interpreter that an executable file names: a script's #! line, or the
// program interpreter of an ELF executable of this system's class; empty
// when the file names none that can be read.
std::string interpreter_of(const std::filesystem::path& program) {
  const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string interpreter;
  char start[256];
  const ssize_t got = ::pread(fd, start, sizeof start, 0);
  if (got > 2 && start[0] == '#' && start[1] == '!') {
    std::string_view line(start + 2, static_cast<std::size_t>(got - 2));
    line = line.substr(0, line.find('\n'));
    const std::size_t from = line.find_first_not_of(" \t");
    // Keeps the path without its arguments: in " /bin/sh -e" from is 1 and the next blank is at 8,
    // which gives the 7 characters "/bin/sh". With no blank after the path, the count runs past
    // the end and substr cuts it there.
    if (from != std::string_view::npos) interpreter = line.substr(from, line.find_first_of(" \t", from) - from);
  } else if (got >= static_cast<ssize_t>(sizeof(ElfW(Ehdr))) && std::memcmp(start, ELFMAG, SELFMAG) == 0) {
    ElfW(Ehdr) header;
    std::memcpy(&header, start, sizeof header);
    for (int i = 0; header.e_phentsize == sizeof(ElfW(Phdr)) && i < header.e_phnum; ++i) {
      ElfW(Phdr) part;
      if (::pread(fd, &part, sizeof part, static_cast<off_t>(header.e_phoff + i * sizeof part)) != sizeof part) break;
      // The size comes from the file, so it is bounded before a string of that length is made.
      if (part.p_type != PT_INTERP || part.p_filesz == 0 || part.p_filesz > 4096) continue;
      std::string name(part.p_filesz, '\0');
      if (::pread(fd, name.data(), name.size(), static_cast<off_t>(part.p_offset)) == static_cast<ssize_t>(name.size()))
        interpreter = name.c_str();  // up to its closing NUL
      break;
    }
  }
  ::close(fd);
  return interpreter;
}

}  // namespace

void say_error(std::string_view text) {
  // When standard error fails, nowhere is left to say it.
  platform::write_all(2, "cp852term: " + std::string(text) + "\n");
}

int exec_program(const Command& command) {
  std::vector<char*> argv = {const_cast<char*>(command.program.c_str())};
  for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(command.program.c_str(), argv.data());
  // Kept at once, since the calls below may change errno.
  const int error = errno;
  const std::string cannot_run = "cannot run " + command.program.string() + ": ";
  struct stat file {};
  // execv gives ENOENT for a missing file and for a missing interpreter alike; stat tells them
  // apart.
  if (error == ENOENT && ::stat(command.program.c_str(), &file) == 0) {
    // The file is there: what is missing is the interpreter it names.
    const std::string interpreter = interpreter_of(command.program);
    say_error(cannot_run + (interpreter.empty() ? "its interpreter" : "its interpreter " + interpreter) +
              " is not there");
    return exit_cannot_run;
  }
  say_error(cannot_run + std::strerror(error));
  return error == ENOENT ? exit_not_found : exit_cannot_run;
}

int run_without_conversion(const Command& command, std::string_view name, std::string_view why) {
  say_error(std::string(why) + "; " + std::string(name) + " runs without conversion");
  return exec_program(command);
}

char erase_key(const std::optional<termios>& modes) {
  return modes && modes->c_cc[VERASE] != _POSIX_VDISABLE ? static_cast<char>(modes->c_cc[VERASE]) : '\x7f';
}

void end_program(pid_t program, int number, int& status) {
  // Until the program has a process group of its own, no group bears its id: the first kill fails
  // and the signal goes to the process alone.
  if (::kill(-program, number) != 0) ::kill(program, number);
  for (int waited = 0; waited < 200; ++waited) {
    if (::waitpid(program, &status, WNOHANG) == program) return;
    ::usleep(10000);
  }
  if (::kill(-program, SIGKILL) != 0) ::kill(program, SIGKILL);
  // A signal caught meanwhile may interrupt the wait, which is then taken up again.
  while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
}

void keep_off_standard_streams(int& fd) {
  if (fd < 0 || fd > 2) return;
  // Takes the lowest free number from 3 up, closed on exec so that the program does not inherit
  // it.
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (moved < 0) return;  // no descriptor left: it stays where it is
  ::close(fd);
  fd = moved;
}

}  // namespace cp852term
