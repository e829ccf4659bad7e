// What the launcher's tests share: the user's terminal (a pseudo-terminal
// of the test's own that acts as a UTF-8 terminal, LANG and LC_ALL
// C.UTF-8, IUTF8 set), an interactive bash with job control on one, the
// processes seen through /proc, runs without a terminal, and installations
// in folders of their own. Every wait has a deadline, so a hang fails the
// test instead of blocking it.
#pragma once

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/terminal.h"

namespace launcher_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

inline const std::vector<std::string> utf8_locale = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};

// This process's environment with another locale.
std::vector<std::string> environment_with(const std::vector<std::string>& locale = utf8_locale);

// /proc/<pid>/<file>, or nothing when the process is gone.
std::string read_proc(pid_t pid, const char* file);
pid_t parent_of(pid_t pid);  // -1 when gone
bool gone(pid_t pid);        // no such process, or a zombie
// Stopped by a signal of job control (SIGTSTP, SIGTTOU, SIGSTOP).
bool stopped(pid_t pid);
// Whether signal `number` waits for the process: sent, not yet taken.
bool pending(pid_t pid, int number);
// Whether the process waits in system call `number` (SYS_wait4, say).
bool waits_in(pid_t pid, long number);
// Whether the process has descriptor `fd` open.
bool has_descriptor(pid_t pid, int fd);
// A child of the process (named `name`, unless that is empty), within a
// few seconds; -1 when none comes.
pid_t child_of(pid_t parent, std::string_view name = {});
// The window size of a program's own terminal (its standard output).
std::optional<winsize> window_of(pid_t program);

// Whether `condition` becomes true within the deadline, looked at every few
// milliseconds.
bool becomes(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

bool raw(const termios& modes);

// A wait status as words, to compare: "exit 1", "signal 2 (Interrupt)".
std::string ending(int status);
std::string exited(int code);
std::string killed_by(int number);

// Orphans of this process's descendants come to it instead of to init, so
// that a test sees a program that the launcher left behind.
class Subreaper {
 public:
  Subreaper();
  // Whether `program` was left to this process: still running, or ended and
  // not waited for by the launcher. It is ended and reaped here.
  bool left_behind(pid_t program);
};

// Whether this process may trace a child of its own.
bool can_trace();
// The next wait status of a process that this one traces, or nothing by
// the deadline.
std::optional<int> next_stop(pid_t pid);
void* ptrace_data(long value);

// How the launcher is started on the user's terminal.
struct Start {
  std::string program = "sqmult";
  winsize size{24, 80, 0, 0};
  int input = -1;  // standard input, when not the terminal
  int error = -1;  // standard error, when not the terminal
  // The whole environment; by default this process's with a UTF-8 locale.
  std::optional<std::vector<std::string>> environment = std::nullopt;
  bool traced = false;  // stopped as it starts, for this process to trace
  // Another executable and call, such as an installation's bin/sqmult.
  std::optional<std::string> executable = std::nullopt;
  std::optional<std::vector<std::string>> argv = std::nullopt;
};

// The launcher on the user's UTF-8 terminal, in `folder`.
class UserTerminal : public support::Terminal {
 public:
  explicit UserTerminal(const fs::path& folder, const Start& start = {});
  // The program the launcher started.
  pid_t program() const { return child_of(pid()); }
};

#define EXPECT_SHOWN(terminal, utf8) \
  ASSERT_TRUE((terminal).wait_for(utf8)) << "waiting for: " << (utf8) << "\n" << (terminal).what_was_shown()

// An interactive bash with job control on the user's terminal, without
// line editing: while it waits for a command the terminal stays in the
// user's own modes. Its prompt is "shell> ".
class Shell : public support::Terminal {
 public:
  explicit Shell(const fs::path& folder);
  // Waits for the prompt, then types the command.
  bool run(const std::string& command);
  // The exit status of the last command, as the shell tells it; -1 when it
  // does not.
  int last_status();
  // The launcher, the shell's child.
  pid_t launcher() const { return child_of(pid(), "cp852term"); }

  static constexpr const char* prompt = "shell> ";
};

// The shell's words for the launcher, quoted.
std::string launcher_word(const fs::path& launcher = LAUNCHER_PATH);
// The shell's command that starts the launcher with `program`.
std::string launch_command(std::string_view program);

// Answers sqmult from its "k := " on, with no report file, up to its
// closing line.
void answer_up_to_the_end(support::Terminal& terminal);

// A run with no terminal: input from a string, output and errors to pipes
// (or the output to `output_file`), in a folder of its own or in the open
// folder `folder` (one whose path is too long to name, say).
struct Outcome {
  std::string out, err;
  int status = -1;
};
Outcome run_plain(const char* executable, std::vector<std::string> argv, const std::string& input,
                  const char* output_file = nullptr, int folder = -1);

// An installation's layout in a folder of its own: bin/cp852term, bin/sqmult
// a link to it, and the program in libexec/student-console-programs/ (unless
// left out).
class Installation {
 public:
  explicit Installation(bool with_program = true);
  fs::path folder() const { return folder_.path(); }
  fs::path bin() const { return folder_.path() / "bin"; }
  fs::path launcher() const { return bin() / "cp852term"; }
  fs::path program() const { return folder_.path() / "libexec" / "student-console-programs" / "sqmult"; }
  // A program of the test's own in the program's place: a script.
  void program_script(std::string_view text);

 private:
  support::TempFolder folder_{"cp852term"};
};

}  // namespace launcher_test
