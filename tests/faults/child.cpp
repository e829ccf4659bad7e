#include "child.h"

#include "transcript.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace faults {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void system_error(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

Fd open_file(const fs::path& file, int flags) {
  int fd = ::open(file.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) system_error("open " + file.string());
  return Fd(fd);
}

// Starts the program with the launch's descriptors and folder, as a shell
// would start it.
pid_t start(const Launch& launch, int out, int err, const fs::path& executable, char** argv) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, launch.input, 0);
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
  int rc = transcript::spawn_as_a_shell_would(&pid, executable, &actions, argv);
  ::posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "posix_spawn " + executable.string());
  return pid;
}

// The same as user and group 65534, which posix_spawn cannot do: a fork
// whose child only calls what is safe in a copy of a threaded process.
pid_t start_as_nobody(const Launch& launch, int out, int err, const fs::path& executable, char** argv) {
  pid_t pid = ::fork();
  if (pid < 0) system_error("fork");
  if (pid > 0) return pid;
  ::setpgid(0, 0);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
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
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
  ::execv(executable.c_str(), argv);
  ::_exit(127);
}

// User 65534 may be unable to reach the build's executables at all: the
// clone can sit in a folder only its owner may enter (a fresh `mktemp -d`,
// root's home). It runs a copy instead, in a folder anyone may enter.
fs::path copy_anyone_may_run(const fs::path& executable, const TempFolder& folder) {
  fs::permissions(folder.path(), fs::perms(0755));
  fs::path copy = folder.path() / executable.filename();
  fs::copy_file(executable, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms(0755));
  return copy;
}

}  // namespace

TempFolder::TempFolder() {
  std::string name = (fs::temp_directory_path() / "faults-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) system_error("mkdtemp");
  path_ = name;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // A folder made unwritable for a test must be writable again to be emptied.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored))
    if (it->is_directory(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

void Fd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Fd memory_input(std::string_view bytes) {
  Fd fd(::memfd_create("input", MFD_CLOEXEC));
  if (fd.get() < 0) system_error("memfd_create");
  write_all(fd.get(), bytes);
  if (::lseek(fd.get(), 0, SEEK_SET) != 0) system_error("lseek");
  return fd;
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) system_error("write");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Ended::exited(int code) const { return !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == code; }

bool Ended::killed_by(int signal) const { return !timed_out && WIFSIGNALED(status) && WTERMSIG(status) == signal; }

std::string Ended::how() const {
  if (timed_out) return "did not end in time";
  if (WIFSIGNALED(status)) {
    const char* name = ::sigabbrev_np(WTERMSIG(status));
    return "killed by signal " + std::to_string(WTERMSIG(status)) + (name ? std::string(" (SIG") + name + ")" : "");
  }
  return "exit code " + std::to_string(WEXITSTATUS(status));
}

Ended run_child(const Launch& launch) {
  const fs::path out_file = launch.output_dir / "stdout", err_file = launch.output_dir / "stderr";
  const fs::path peak_file = launch.output_dir / "peak";
  Fd out = launch.output == Output::full ? open_file("/dev/full", O_WRONLY)
                                         : open_file(out_file, O_WRONLY | O_CREAT | O_TRUNC);
  Fd err = open_file(err_file, O_WRONLY | O_CREAT | O_TRUNC);

  std::optional<TempFolder> copies;
  fs::path program = launch.executable, helper = launch.peak_helper;
  if (launch.as_nobody) {
    copies.emplace();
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
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = launch.as_nobody ? start_as_nobody(launch, out.get(), err.get(), executable, argv.data())
                               : start(launch, out.get(), err.get(), executable, argv.data());
  out.reset();
  err.reset();
  const rlimit size{launch.file_size_limit, launch.file_size_limit};
  ::prlimit(pid, RLIMIT_FSIZE, &size, nullptr);

  Ended ended;
  const auto deadline = std::chrono::steady_clock::now() + launch.timeout;
  for (;;) {
    pid_t done = ::waitpid(pid, &ended.status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) system_error("waitpid");
    if (std::chrono::steady_clock::now() >= deadline) {
      ended.timed_out = true;
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &ended.status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    if (launch.while_running) launch.while_running(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(-pid, SIGKILL);  // whatever it left running in its group

  if (launch.output != Output::full) ended.console = read_file(out_file);
  ended.error = read_file(err_file);
  if (!launch.peak_helper.empty()) {
    std::string peak = read_file(peak_file);
    if (!peak.empty()) ended.peak_kb = std::stol(peak);
  }
  return ended;
}

}  // namespace faults
