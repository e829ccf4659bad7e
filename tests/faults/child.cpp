/*
 * Runs one program to its end and gathers how it ended. run_child opens files for the two output
 * channels, picks the executable (a copy for user 65534, the helper when a peak is wanted), starts
 * it by one of two routes, and waits with a deadline. What the child wrote is read back from those
 * files only after the wait, and Ended then interprets the raw wait status. memory_input prepares
 * a descriptor that a caller can pass as the launch's input.
 */
#include "child.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "support/process.h"
#include "support/temp_folder.h"

namespace faults {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must be called straight after the failing call, before another call can
// change it.
[[noreturn]] void system_error(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Starts the program with the launch's descriptors and folder, as a shell
// would start it.
pid_t start(const Launch& launch, int out, int err, const fs::path& executable, char** argv) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, launch.input, 0);
  // Output::full needs no case of its own: out is then already open on /dev/full.
  if (launch.output == Output::closed)
    ::posix_spawn_file_actions_addclose(&actions, 1);
  else
    ::posix_spawn_file_actions_adddup2(&actions, out, 1);
  if (launch.error_closed)
    ::posix_spawn_file_actions_addclose(&actions, 2);
  else
    ::posix_spawn_file_actions_adddup2(&actions, err, 2);
  ::posix_spawn_file_actions_addchdir_np(&actions, launch.folder.c_str());
  pid_t pid = 0;
  int rc = support::spawn_as_a_shell_would(&pid, executable, &actions, argv);
  ::posix_spawn_file_actions_destroy(&actions);
  // The error number is the return value here, so errno is not consulted.
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "posix_spawn " + executable.string());
  return pid;
}

// The same as user and group 65534, which posix_spawn cannot do: a fork
// whose child only calls what is safe in a copy of a threaded process.
pid_t start_as_nobody(const Launch& launch, int out, int err, const fs::path& executable, char** argv) {
  pid_t pid = ::fork();
  if (pid < 0) system_error("fork");
  // Only the child goes past this line, and it never returns to the caller: it ends in execv or in
  // _exit, with 126 for a failed setup step and 127 for a failed exec.
  if (pid > 0) return pid;
  ::setpgid(0, 0);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  // Ignored signals and the blocked mask survive an exec, so both are reset. SIGKILL and SIGSTOP
  // refuse the call, which does no harm.
  for (int s = 1; s < NSIG; ++s) ::sigaction(s, &plain, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (::dup2(launch.input, 0) < 0) ::_exit(126);
  if (launch.output == Output::closed)
    ::close(1);
  else if (::dup2(out, 1) < 0)
    ::_exit(126);
  if (launch.error_closed)
    ::close(2);
  else if (::dup2(err, 2) < 0)
    ::_exit(126);
  if (::chdir(launch.folder.c_str()) != 0) ::_exit(126);
  // Groups go first and the user last, since after setuid the process may no longer change its
  // groups. Without the privilege to do this the child exits with 126.
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
  ::execv(executable.c_str(), argv);
  ::_exit(127);
}

// User 65534 may be unable to reach the build's executables at all: the
// clone can sit in a folder only its owner may enter (a fresh `mktemp -d`,
// root's home). It runs a copy instead, in a folder anyone may enter.
fs::path copy_anyone_may_run(const fs::path& executable, const support::TempFolder& folder) {
  fs::permissions(folder.path(), fs::perms(0755));
  fs::path copy = folder.path() / executable.filename();
  fs::copy_file(executable, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms(0755));
  return copy;
}

}  // namespace

Fd memory_input(std::string_view bytes) {
  Fd fd(::memfd_create("input", MFD_CLOEXEC));
  if (fd.get() < 0) system_error("memfd_create");
  write_all(fd.get(), bytes);
  // The child shares this descriptor's offset, which the writing left at the end; without the
  // rewind it would read nothing.
  if (::lseek(fd.get(), 0, SEEK_SET) != 0) system_error("lseek");
  return fd;
}

bool Ended::exited(int code) const { return !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == code; }

bool Ended::killed_by(int signal) const { return !timed_out && WIFSIGNALED(status) && WTERMSIG(status) == signal; }

std::string Ended::how() const {
  if (timed_out) return "did not end in time";
  if (WIFSIGNALED(status)) {
    // Signal 2 gives "killed by signal 2 (SIGINT)"; a number without an abbreviation gives null
    // and is shown alone.
    const char* name = ::sigabbrev_np(WTERMSIG(status));
    return "killed by signal " + std::to_string(WTERMSIG(status)) + (name ? std::string(" (SIG") + name + ")" : "");
  }
  return "exit code " + std::to_string(WEXITSTATUS(status));
}

Ended run_child(const Launch& launch) {
  const fs::path out_file = launch.output_dir / "stdout", err_file = launch.output_dir / "stderr";
  const fs::path peak_file = launch.output_dir / "peak";
  support::Fd out = launch.output == Output::full ? support::open_file("/dev/full", O_WRONLY)
                                                  : support::open_file(out_file, O_WRONLY | O_CREAT | O_TRUNC);
  support::Fd err = support::open_file(err_file, O_WRONLY | O_CREAT | O_TRUNC);

  // Declared outside the branch so that the folder of copies outlives the child's run.
  std::optional<support::TempFolder> copies;
  fs::path program = launch.executable, helper = launch.peak_helper;
  if (launch.as_nobody) {
    copies.emplace("faults");
    program = copy_anyone_may_run(program, *copies);
    if (!helper.empty()) helper = copy_anyone_may_run(helper, *copies);
  }
  std::vector<std::string> args;
  fs::path executable = program;
  if (!helper.empty()) {
    args = {helper.string(), peak_file.string(), program.string(), launch.argv0};
    executable = helper;
  } else {
    args = {launch.argv0};
  }
  // Built before the start, because the forked child must not allocate memory.
  support::ExecStrings argv(std::move(args));
  pid_t pid = launch.as_nobody ? start_as_nobody(launch, out.get(), err.get(), executable, argv.get())
                               : start(launch, out.get(), err.get(), executable, argv.get());
  out.reset();
  err.reset();
  // Set on the child by its pid, so the test process itself stays unlimited.
  const rlimit size{launch.file_size_limit, launch.file_size_limit};
  ::prlimit(pid, RLIMIT_FSIZE, &size, nullptr);

  Ended ended;
  support::Waited waited = support::wait_with_deadline(pid, launch.timeout, launch.while_running);
  ended.timed_out = waited.timed_out;
  ended.status = waited.status;
  if (launch.output != Output::full) ended.console = support::read_file(out_file);
  ended.error = support::read_file(err_file);
  if (!launch.peak_helper.empty()) {
    std::string peak = support::read_file(peak_file);
    // An empty file leaves peak_kb at -1; std::stol would throw on it.
    if (!peak.empty()) ended.peak_kb = std::stol(peak);
  }
  return ended;
}

}  // namespace faults
