// A program on the slave side of a new pseudo-terminal, as a user runs it
// from a shell; the test holds the master side: the screen, which keeps
// everything shown so far, and the keyboard. Every wait has a deadline, so
// a hang fails the test instead of blocking it.
#pragma once

#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// How the program is started on its terminal.
struct TerminalStart {
  std::filesystem::path executable;
  std::vector<std::string> argv;
  std::filesystem::path folder;  // the working directory
  // The whole environment; by default this process's.
  std::optional<std::vector<std::string>> environment = std::nullopt;
  std::optional<winsize> size = std::nullopt;  // by default none is set
  bool utf8 = false;                           // IUTF8 set, as on a UTF-8 terminal
  int input = -1;                              // standard input, when not the terminal
  int error = -1;                              // standard error, when not the terminal
  // Traced by the test (PTRACE_TRACEME): stopped by SIGTRAP as it starts
  // the program. Where this process may not trace, the child exits with 126
  // at once instead.
  bool traced = false;
};

class Terminal {
 public:
  using Clock = std::chrono::steady_clock;

  // The program gets a session of its own with the terminal as its
  // controlling terminal, SIGINT and SIGQUIT at their defaults and no core
  // file. The test keeps the slave side open too, to see its modes after
  // the program has ended.
  explicit Terminal(const TerminalStart& start);
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  // A program still running is killed.
  ~Terminal();

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  const std::string& shown() const { return shown_; }
  std::string what_was_shown() const { return "the terminal shows:\n" + shown_; }
  // Reads until `text` has arrived after what earlier waits found.
  bool wait_for(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Types the keys; a failed write is a test failure.
  void type(std::string_view keys);
  // Whether the program waits in a read of its standard input, as its
  // system call shows (/proc/<pid>/syscall): true once it does; false when
  // it ends first, or at the timeout. What it shows meanwhile is taken.
  bool waits_for_input(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Takes what the terminal has by `deadline`; false when nothing came (or
  // the other side closed the terminal).
  bool read_some(Clock::time_point deadline);
  // The bytes written to the screen and not read yet.
  int unread() const;

  termios modes() const;
  const termios& modes_before() const { return before_; }
  void resize(winsize size);

  // The wait status once the program has ended, reading what it still shows.
  std::optional<int> wait_end(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The wait status once the program has ended, with the screen left
  // unread: a terminal that has stopped taking output.
  std::optional<int> wait_end_unread(std::chrono::milliseconds timeout);

 private:
  void start(const TerminalStart& start);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  termios before_{};
  std::string shown_;
  std::size_t found_up_to_ = 0;
};

// Whether two sets of terminal modes are the same in every flag and control
// character.
bool same_modes(const termios& a, const termios& b);

}  // namespace support
