// The launcher between the user's terminal and the program's standard input:
// one event at a time, a signal, the lines typed, the room in the pipe.
#include "cp852term/keys.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "cp852term/charset.h"
#include "cp852term/signals.h"

namespace cp852term {

namespace {

class Keys {
 public:
  Keys(const Command& command, const std::string& codeset, char erase)
      : command_(command), type_(codeset, erase) {}

  int run() {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
      say_error(std::string("cannot make a pipe: ") + std::strerror(errno));
      return exit_failure;
    }
    keep_off_standard_streams(pipe_ends[0]);
    keep_off_standard_streams(pipe_ends[1]);
    if (!catch_signals(false, nullptr)) return exit_failure;
    child_ = fork_holding_signals();
    if (child_ == 0) {
      ::dup2(pipe_ends[0], 0);
      default_signals();
      ::_exit(exec_program(command_));
    }
    ::close(pipe_ends[0]);
    if (child_ < 0) {
      say_error(std::string("cannot start a process: ") + std::strerror(errno));
      return exit_failure;
    }
    to_program_fd_ = pipe_ends[1];
    ::fcntl(to_program_fd_, F_SETFL, ::fcntl(to_program_fd_, F_GETFL) | O_NONBLOCK);
    while (!reaped_) carry_round();
    if (WIFSIGNALED(status_)) end_by_signal(WTERMSIG(status_));
    return WEXITSTATUS(status_);
  }

 private:
  void carry_round() {
    const bool reading = keyboard_open_ && to_program_.size() < 4096;
    pollfd fds[3] = {{signal_fd(), POLLIN, 0},
                     {to_program_fd_, static_cast<short>(to_program_.empty() ? 0 : POLLOUT), 0},
                     {reading ? 0 : -1, POLLIN, 0}};
    const int n = ::poll(fds, 3, reading && type_.awaits_sequence() ? InputConverter::sequence_wait_ms : -1);
    if (n == 0) type_.pause();  // the Esc was Esc alone
    if (n <= 0) return;
    if (fds[0].revents & POLLIN) take_signals();
    if (reaped_) return;
    if (fds[1].revents & (POLLERR | POLLHUP)) {
      stop_input();  // the program has closed its input
    } else if (fds[1].revents & POLLOUT) {
      to_program();
    }
    if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) from_keyboard();
    // The end of the keys: the program's input ends once it has taken what
    // was typed before.
    if (!keyboard_open_ && to_program_.empty()) stop_input();
  }

  void stop_input() {
    keyboard_open_ = false;
    to_program_.clear();
    if (to_program_fd_ >= 0) ::close(to_program_fd_);
    to_program_fd_ = -1;
  }

  void take_signals() {
    while (int number = next_signal()) {
      if (number == SIGCHLD) {
        if (::waitpid(child_, &status_, WNOHANG) == child_) reaped_ = true;
      } else if (number != SIGWINCH) {
        if (!reaped_) end_program(child_, number, status_);
        end_by_signal(number);
      }
    }
  }

  // A line typed (or what Ctrl+D sent of one); nothing at its end, Ctrl+D at
  // a line's start, or a terminal that is gone.
  void from_keyboard() {
    char buffer[4096];  // a whole line of the terminal's line editing
    const ssize_t got = ::read(0, buffer, sizeof buffer);
    if (got > 0) {
      to_program_ += type_(std::string_view(buffer, static_cast<std::size_t>(got)));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      keyboard_open_ = false;
    }
  }

  // A program that takes no more input (it has ended, or closed it) gets
  // none: what was typed for it is dropped.
  void to_program() {
    const ssize_t put = ::write(to_program_fd_, to_program_.data(), to_program_.size());
    if (put > 0) {
      to_program_.erase(0, static_cast<std::size_t>(put));
    } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
      stop_input();
    }
  }

  Command command_;
  InputConverter type_;
  pid_t child_ = -1;
  int to_program_fd_ = -1;
  std::string to_program_;  // code page 852 bytes the pipe has not taken yet
  bool keyboard_open_ = true;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace

int run_with_keys_converted(const Command& command, std::string_view name, const std::string& codeset) {
  termios modes{};
  const std::optional<termios> typed = ::tcgetattr(0, &modes) == 0 ? std::optional(modes) : std::nullopt;
  std::optional<Keys> keys;
  try {
    keys.emplace(command, codeset, erase_key(typed));
  } catch (const std::runtime_error& failure) {
    return run_without_conversion(command, name, failure.what());
  }
  return keys->run();
}

}  // namespace cp852term
