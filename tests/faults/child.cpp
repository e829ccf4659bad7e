#include "tests/faults/child.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "tests/support/limits.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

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

// A standard descriptor closed for the program stays closed only until
// something in the process opens a file: a library that the test runner's
// environment preloads (LD_PRELOAD) opens its files before the program's
// main, and takes the lowest free descriptor. libfaketime, which a
// reproducible build's check preloads, opens a shared-memory file there, and
// the program's "closed" standard output would write into it. The program
// is started with such a descriptor closed without LD_PRELOAD, so that the
// closed descriptor is what its main finds.
bool closes_a_standard_descriptor(const Launch& launch) {
  return launch.output == Output::closed || launch.error_closed;
}

std::vector<std::string> environment_without_preload() {
  std::vector<std::string> kept;
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("LD_PRELOAD=")) kept.emplace_back(*e);
  return kept;
}

// What posix_spawn cannot do: run as user and group 65534, limit the size
// of the files the program writes, ignore the signals of the faults, start
// it with an environment of its own. A fork whose child only calls what is
// safe in a copy of a threaded process.
bool needs_fork(const Launch& launch) {
  return launch.as_nobody || launch.disk_bytes > 0 || launch.console_holds > 0 || closes_a_standard_descriptor(launch);
}

pid_t start_by_fork(const Launch& launch, int out, int err, const fs::path& executable, char** argv) {
  support::ExecStrings environment(closes_a_standard_descriptor(launch) ? environment_without_preload()
                                                                         : std::vector<std::string>{});
  char** envp = closes_a_standard_descriptor(launch) ? environment.get() : environ;
  pid_t pid = ::fork();
  if (pid < 0) system_error("fork");
  if (pid > 0) return pid;
  ::setpgid(0, 0);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s) ::sigaction(s, &plain, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  if (launch.disk_bytes > 0) {
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    const rlimit size{launch.disk_bytes, launch.disk_bytes};
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(126);
  }
  if (launch.console_holds > 0) ::sigaction(SIGPIPE, &ignore, nullptr);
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
  if (launch.as_nobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
  ::execve(executable.c_str(), argv, envp);
  ::_exit(127);
}

// Whether `id` is inside one of the ranges of a /proc/self/uid_map or
// gid_map: lines of "inside outside count".
bool mapped(const fs::path& map, unsigned long id) {
  std::istringstream lines(support::read_file(map));
  unsigned long inside = 0, outside = 0, count = 0;
  while (lines >> inside >> outside >> count)
    if (id >= inside && id - inside < count) return true;
  return false;
}

std::string read_to_end(int fd) {
  std::string bytes;
  char block[65536];
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) system_error("read");
    if (n == 0) return bytes;
    bytes.append(block, static_cast<std::size_t>(n));
  }
}

// Standard output on a pipe, as the test sees it: read as the program
// writes, or held unread until it is full, then its bytes copied (tee
// leaves them in the pipe, so the program cannot slip in another write
// before the reader goes) and its reading end closed.
class ConsolePipe {
 public:
  // The writing end, for the program; the reader stays here.
  Fd open(std::size_t holds) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) system_error("pipe2");
    reader_ = Fd(ends[0]);
    Fd writer(ends[1]);
    holds_ = holds;
    if (holds_ > 0 && ::fcntl(writer.get(), F_SETPIPE_SZ, static_cast<int>(holds_)) != static_cast<int>(holds_))
      throw std::invalid_argument("a pipe cannot hold exactly " + std::to_string(holds_) + " bytes");
    if (::fcntl(reader_.get(), F_SETFL, O_NONBLOCK) != 0) system_error("fcntl");
    return writer;
  }
  // While the program runs.
  void look() {
    if (reader_.get() < 0) return;
    if (holds_ == 0) {
      drain();
      return;
    }
    int queued = 0;
    if (::ioctl(reader_.get(), FIONREAD, &queued) != 0) system_error("FIONREAD");
    if (static_cast<std::size_t>(queued) < holds_) return;
    int copy[2];
    if (::pipe2(copy, O_CLOEXEC) != 0) system_error("pipe2");
    Fd copy_reader(copy[0]), copy_writer(copy[1]);
    if (::tee(reader_.get(), copy_writer.get(), holds_, 0) != static_cast<ssize_t>(holds_)) system_error("tee");
    reader_.reset();
    copy_writer.reset();
    bytes_ = read_to_end(copy_reader.get());
  }
  // Once the program has ended: what is left in the pipe.
  std::string finish() {
    if (reader_.get() >= 0) drain();
    reader_.reset();
    return std::move(bytes_);
  }

 private:
  void drain() {
    char block[65536];
    for (;;) {
      ssize_t n = ::read(reader_.get(), block, sizeof block);
      if (n > 0) {
        bytes_.append(block, static_cast<std::size_t>(n));
        support::check_within_limit(bytes_.size(), "the program's console on a pipe");
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) system_error("read");
      return;
    }
  }

  Fd reader_;
  std::size_t holds_ = 0;
  std::string bytes_;
};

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
  if (launch.disk_bytes > 0 && launch.output != Output::pipe)
    throw std::invalid_argument("a disk of a few bytes needs the console on a pipe, which it does not limit");
  ConsolePipe console;
  support::Fd out;
  if (launch.output == Output::pipe)
    out = console.open(launch.console_holds);
  else if (launch.output == Output::full)
    out = support::open_file("/dev/full", O_WRONLY);
  else
    out = support::open_file(out_file, O_WRONLY | O_CREAT | O_TRUNC);
  support::Fd err = support::open_file(err_file, O_WRONLY | O_CREAT | O_TRUNC);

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
  support::ExecStrings argv(std::move(args));
  pid_t pid = needs_fork(launch) ? start_by_fork(launch, out.get(), err.get(), executable, argv.get())
                                 : start(launch, out.get(), err.get(), executable, argv.get());
  out.reset();
  err.reset();
  if (launch.disk_bytes == 0) {
    const rlimit size{launch.file_size_limit, launch.file_size_limit};
    ::prlimit(pid, RLIMIT_FSIZE, &size, nullptr);
  }

  Ended ended;
  auto watch = [&](pid_t running) {
    console.look();
    if (launch.while_running) launch.while_running(running);
  };
  support::Waited waited = support::wait_with_deadline(pid, launch.timeout, watch);
  ended.timed_out = waited.timed_out;
  ended.status = waited.status;
  if (launch.output == Output::pipe)
    ended.console = console.finish();
  else if (launch.output == Output::file)
    ended.console = support::read_file(out_file);
  ended.error = support::read_file(err_file);
  if (!launch.peak_helper.empty()) {
    std::string peak = support::read_file(peak_file);
    if (!peak.empty()) ended.peak_kb = std::stol(peak);
  }
  return ended;
}

bool can_run_as_nobody() {
  if (::geteuid() != 0) return false;
  std::error_code ec;
  if (fs::exists("/proc/self/setgroups", ec) && support::read_file("/proc/self/setgroups").starts_with("deny"))
    return false;
  return mapped("/proc/self/uid_map", 65534) && mapped("/proc/self/gid_map", 65534);
}

}  // namespace faults
