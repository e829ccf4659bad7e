/*
 * Starts a program on a new pseudo-terminal and plays the user at its other end. The constructor
 * opens the pair, sets and records the modes, then forks; the parent keeps both descriptors while
 * the child makes the slave its controlling terminal and execs. wait_for, waits_for_input and
 * wait_end take output through read_some, which appends to shown_, while found_up_to_ marks how
 * far wait_for has matched. Reaping the child sets ended_, which keeps the destructor from
 * signalling a process id that is no longer the child's.
 */
#include "tests/support/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

#include "tests/support/limits.h"
#include "tests/support/process.h"

namespace support {

using namespace std::chrono_literals;

Terminal::Terminal(const TerminalStart& start) {
  std::optional<winsize> size = start.size;
  // On failure pid_ stays -1, which started() reports as false. A null size leaves the terminal at
  // the system's default.
  if (::openpty(&master_, &slave_, nullptr, nullptr, size ? &*size : nullptr) != 0) return;
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  termios modes{};
  ::tcgetattr(slave_, &modes);
  if (start.utf8) modes.c_iflag |= IUTF8;
  ::tcsetattr(slave_, TCSANOW, &modes);
  // Recorded before the fork, so the program cannot have changed the modes yet.
  before_ = this->modes();
  this->start(start);
}

// Everything the new process needs is made before the fork: its child only
// calls what is safe in a copy of a process that may run threads.
void Terminal::start(const TerminalStart& start) {
  ExecStrings argv(start.argv);
  std::optional<ExecStrings> env;
  if (start.environment) env.emplace(*start.environment);
  char** envp = env ? env->get() : environ;
  const std::string executable = start.executable.string(), dir = start.folder.string();
  const int input = start.input, error = start.error;
  const bool traced = start.traced;
  pid_ = ::fork();
  if (pid_ != 0) return;
  rlimit no_core{0, 0};  // Ctrl+\ and SIGQUIT leave no core file
  ::setrlimit(RLIMIT_CORE, &no_core);
  ::signal(SIGINT, SIG_DFL);  // as a shell starts a program, whatever this process inherited
  ::signal(SIGQUIT, SIG_DFL);
  ::setsid();
  ::ioctl(slave_, TIOCSCTTY, 0);
  ::dup2(slave_, 0);
  ::dup2(slave_, 1);
  ::dup2(slave_, 2);
  // These come after the terminal has taken 0 to 2, so a given descriptor replaces it. The
  // close-on-exec flag of slave_ does not pass to the dup2 copies.
  if (input >= 0) ::dup2(input, 0);
  if (error >= 0) ::dup2(error, 2);
  if (traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
  // execve returns only when it fails, so 127 stands for a failed chdir as well as a failed start.
  if (::chdir(dir.c_str()) == 0) ::execve(executable.c_str(), argv.get(), envp);
  ::_exit(127);
}

Terminal::~Terminal() {
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

bool Terminal::wait_for(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The search starts after the last match, so a prompt asked twice, such as "(mod ", has to
    // appear twice. Unmatched output is searched again after each read, as a text may arrive in
    // pieces.
    std::size_t at = shown_.find(text, found_up_to_);
    if (at != std::string::npos) {
      found_up_to_ = at + text.size();
      return true;
    }
    if (!read_some(deadline)) return false;
  }
}

void Terminal::type(std::string_view keys) {
  while (!keys.empty()) {
    // A write may take only part of the keys; the loop sends the rest.
    ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ADD_FAILURE() << "typing on the terminal failed";
      return;
    }
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool Terminal::waits_for_input(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const std::string call = "/proc/" + std::to_string(pid_) + "/syscall";
  do {
    siginfo_t ended{};
    // WNOWAIT leaves an ended child to be reaped, so a later wait_end still gets its status.
    if (::waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid_)
      return false;
    // The number of the call (read is 0) and its first argument, the descriptor.
    std::ifstream in(call);
    std::string number, descriptor;
    if (in >> number >> descriptor && number == "0" && descriptor == "0x0") return true;
    read_some(std::min(deadline, Clock::now() + 2ms));
  } while (Clock::now() < deadline);
  return false;
}

bool Terminal::read_some(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  pollfd p{master_, POLLIN, 0};
  if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
  char buffer[4096];
  ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO: the other side closed the terminal
  shown_.append(buffer, static_cast<std::size_t>(n));
  check_within_limit(shown_.size(), "what the program showed on its terminal");
  return true;
}

int Terminal::unread() const {
  int count = 0;
  return ::ioctl(master_, FIONREAD, &count) == 0 ? count : -1;
}

termios Terminal::modes() const {
  termios modes{};
  ::tcgetattr(slave_, &modes);
  return modes;
}

void Terminal::resize(winsize size) { ::ioctl(master_, TIOCSWINSZ, &size); }

std::optional<int> Terminal::wait_end(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      // The slave stays open here, so the program's end brings no EIO; the screen counts as
      // drained once 50 ms pass with nothing new.
      while (read_some(Clock::now() + 50ms)) {
      }
      return status;
    }
    // Checked after waitpid, so even a zero timeout looks once.
    if (Clock::now() >= deadline) return std::nullopt;
    read_some(std::min(deadline, Clock::now() + 20ms));
  }
}

std::optional<int> Terminal::wait_end_unread(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  do {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      return status;
    }
    std::this_thread::sleep_for(5ms);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace support
