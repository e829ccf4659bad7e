// Child processes started the way a shell starts a program, and waited for
// with a deadline, so that a program that hangs fails its test instead of
// blocking the suite.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace support {

// An argument or environment vector for exec and posix_spawn: the strings,
// and pointers to them that end in a null pointer.
class ExecStrings {
 public:
  explicit ExecStrings(std::vector<std::string> strings);
  ExecStrings(const ExecStrings&) = delete;
  ExecStrings& operator=(const ExecStrings&) = delete;
  char** get() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// Starts `executable` the way a shell starts a program, whatever the test
// runner inherited: in a process group of its own, every signal at its
// default and none blocked. posix_spawn's result: 0, or an error number.
int spawn_as_a_shell_would(pid_t* pid, const std::filesystem::path& executable,
                           const posix_spawn_file_actions_t* actions, char* const argv[]);

struct Waited {
  bool timed_out = false;
  int status = 0;  // as waitpid gives it
};

// Waits for the child, calling `while_running` about every millisecond; at
// the deadline the child's process group is killed. Whatever the child left
// running in its group is killed too. Throws std::system_error when the
// child cannot be waited for.
Waited wait_with_deadline(pid_t pid, std::chrono::milliseconds timeout,
                          const std::function<void(pid_t)>& while_running = {});

}  // namespace support
