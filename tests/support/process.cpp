/*
 * Starts a child in a process group of its own and polls it until it ends or its deadline passes.
 * The group's id is the child's pid, which is what lets the wait kill the child together with its
 * descendants in that group.
 */
#include "tests/support/process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace support {

ExecStrings::ExecStrings(std::vector<std::string> strings) : strings_(std::move(strings)) {
  // Taken after the strings have settled in the member: a short string keeps its bytes inside
  // itself, so moving it would leave the pointer dangling.
  for (std::string& s : strings_) pointers_.push_back(s.data());
  pointers_.push_back(nullptr);
}

int spawn_as_a_shell_would(pid_t* pid, const std::filesystem::path& executable,
                           const posix_spawn_file_actions_t* actions, char* const argv[]) {
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  // Blocked and ignored signals survive exec; SIGXFSZ, ignored by limit_what_a_test_takes, would
  // otherwise stay ignored in the child.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  int rc = ::posix_spawn(pid, executable.c_str(), actions, &attributes, argv, environ);
  ::posix_spawnattr_destroy(&attributes);
  return rc;
}

Waited wait_with_deadline(pid_t pid, std::chrono::milliseconds timeout,
                          const std::function<void(pid_t)>& while_running) {
  Waited waited;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // WNOHANG gives 0 while the child runs. Asking before looking at the clock lets a child that
    // has already ended count as ended, even past the deadline.
    pid_t done = ::waitpid(pid, &waited.status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
    if (std::chrono::steady_clock::now() >= deadline) {
      waited.timed_out = true;
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);  // should it have left its group
      // Collects the killed child, so that no zombie remains.
      while (::waitpid(pid, &waited.status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    if (while_running) while_running(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(-pid, SIGKILL);
  return waited;
}

}  // namespace support
