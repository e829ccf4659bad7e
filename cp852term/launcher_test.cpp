// cp852term with sqmult, on a pseudo-terminal of the test's own that acts as
// the user's UTF-8 terminal (LANG and LC_ALL C.UTF-8, IUTF8 set). Every wait
// has a deadline, so a hang fails the test instead of blocking it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "generated/version.h"
#include "tests/support/code_pages.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal.h"
#include "tests/transcript/fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using support::cp1250;
using support::cp852;
using support::read_file;
using support::same_modes;
using support::valid_utf8;

const std::vector<std::string> utf8_locale = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};

// This process's environment with another locale.
std::vector<std::string> environment_with(const std::vector<std::string>& locale = utf8_locale) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view v = *e;
    if (!v.starts_with("LANG=") && !v.starts_with("LC_") && !v.starts_with("LANGUAGE=") && !v.starts_with("LOCPATH="))
      env.emplace_back(v);
  }
  env.insert(env.end(), locale.begin(), locale.end());
  return env;
}

// /proc/<pid>/<file>, or nothing when the process is gone. (Read with plain
// reads: a process that ends meanwhile makes a read fail.)
std::string read_proc(pid_t pid, const char* file) {
  std::string text;
  int fd = ::open(("/proc/" + std::to_string(pid) + "/" + file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return n < 0 ? std::string() : text;
}

std::string proc_stat(pid_t pid) { return read_proc(pid, "stat"); }

// The parent process id, or -1.
pid_t parent_of(pid_t pid) {
  std::string stat = proc_stat(pid);
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 4 > stat.size()) return -1;
  return static_cast<pid_t>(std::atoi(stat.c_str() + close + 4));  // ") S <ppid>"
}

bool gone(pid_t pid) {
  std::string stat = proc_stat(pid);
  std::size_t close = stat.rfind(')');
  return close == std::string::npos || stat.compare(close, 3, ") Z") == 0;
}

// Stopped by a signal of job control (SIGTSTP, SIGTTOU, SIGSTOP).
bool stopped(pid_t pid) {
  std::string stat = proc_stat(pid);
  std::size_t close = stat.rfind(')');
  return close != std::string::npos && stat.compare(close, 3, ") T") == 0;
}

// Whether `condition` becomes true within the deadline, looked at every few
// milliseconds.
bool becomes(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
}

bool raw(const termios& modes) { return !(modes.c_lflag & (ICANON | ECHO | ISIG)); }

// The window size of the program's own terminal (its standard output).
std::optional<winsize> window_of(pid_t program) {
  std::error_code error;
  fs::path terminal = fs::read_symlink("/proc/" + std::to_string(program) + "/fd/1", error);
  int fd = error ? -1 : ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  winsize size{};
  bool read = ::ioctl(fd, TIOCGWINSZ, &size) == 0;
  ::close(fd);
  return read ? std::optional<winsize>(size) : std::nullopt;
}

// A child of the process, within a few seconds; -1 when none comes.
pid_t child_of(pid_t parent) {
  const auto deadline = Clock::now() + 5s;
  while (Clock::now() < deadline) {
    if (DIR* proc = ::opendir("/proc")) {
      pid_t found = -1;
      while (dirent* entry = ::readdir(proc)) {
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid > 0 && parent_of(pid) == parent) found = pid;
      }
      ::closedir(proc);
      if (found > 0) return found;
    }
    std::this_thread::sleep_for(10ms);
  }
  return -1;
}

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
  explicit UserTerminal(const fs::path& folder, const Start& start = {})
      : support::Terminal({.executable = start.executable.value_or(LAUNCHER_PATH),
                           .argv = start.argv.value_or(std::vector<std::string>{"cp852term", start.program}),
                           .folder = folder,
                           .environment = start.environment.value_or(environment_with()),
                           .size = start.size,
                           .utf8 = true,
                           .input = start.input,
                           .error = start.error,
                           .traced = start.traced}) {}

  // The program the launcher started.
  pid_t program() const { return child_of(pid()); }
};

#define EXPECT_SHOWN(terminal, utf8) \
  ASSERT_TRUE((terminal).wait_for(utf8)) << "waiting for: " << (utf8) << "\n" << (terminal).what_was_shown()

TEST(Launcher, UnderAUtf8TerminalLettersArriveAndGoOutConverted) {
  support::TempFolder folder("cp852term");
  UserTerminal terminal(folder.path());
  ASSERT_TRUE(terminal.started());

  EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
  for (const char* line : {" *             u^k (mod m)   kiszámítása                       * ",
                           " *          Készítette: a program szerzője, 2011               * ",
                           "   c. könyve 6.6. alfejezetének melléklete "})
    EXPECT_NE(terminal.shown().find(line), std::string::npos) << line << "\n" << terminal.what_was_shown();
  EXPECT_TRUE(valid_utf8(terminal.shown())) << terminal.what_was_shown();

  terminal.type("\r");
  EXPECT_SHOWN(terminal, "  számok beírásakor javítás csak a <- (Backspace) gombbal lehetséges,");
  const std::pair<const char*, const char*> answers[] = {
      {"u := ", "5\r"},
      {"k := ", "13\r"},
      {"m (<2*10^9) := ", "7\r"},
      {"   (javítás csak a <- (Backspace) gombbal lehetséges) ", "jegyzőkönyv.txt\r"}};
  for (const auto& [prompt, keys] : answers) {
    EXPECT_SHOWN(terminal, prompt);
    terminal.type(keys);
  }
  // The remark, with its last letter's two bytes in two reads, then taken
  // back with Backspace.
  EXPECT_SHOWN(terminal, "Megjegyzés: ");
  terminal.type("Árvíztűrő tükörfúrógép\xC3");
  std::this_thread::sleep_for(50ms);
  terminal.type("\xA9");
  EXPECT_SHOWN(terminal, "Árvíztűrő tükörfúrógépé");
  terminal.type("\x7f\r");
  EXPECT_SHOWN(terminal, "\b \b\r\n");  // the é taken back on the screen too
  EXPECT_SHOWN(terminal, "5^13 = 5 (mod 7) ");
  EXPECT_SHOWN(terminal, " Köszönöm a munkát! Nyomjon Enter -t ! ");
  terminal.type("\r");

  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(valid_utf8(terminal.shown())) << terminal.what_was_shown();
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));

  // The file bears the typed name in UTF-8, and the whole report is code
  // page 1250, the remark too.
  std::string report = read_file(folder.path() / "jegyzőkönyv.txt");
  EXPECT_NE(report.find(cp1250(" filename: jegyzőkönyv.txt\r\n")), std::string::npos)
      << transcript::fixture_body(report, transcript::CodePage::cp1250);
  std::string remark_line = cp1250("Megjegyzés:Árvíztűrő tükörfúrógép\r\n");
  EXPECT_NE(report.find(remark_line), std::string::npos)
      << transcript::fixture_body(report, transcript::CodePage::cp1250);
}

// Decomposed letters (a letter, then its combining mark), as pasting often
// gives them, reach the program as the letters of code page 852, also with
// a mark in a later read than its letter.
TEST(Launcher, DecomposedLettersReachTheProgramComposed) {
  support::TempFolder folder("cp852term");
  UserTerminal terminal(folder.path());
  ASSERT_TRUE(terminal.started());
  for (const auto& [prompt, keys] : {std::pair{" Nyomjon Enter -t ! ", "\r"},
                                     {"u := ", "5\r"},
                                     {"k := ", "13\r"},
                                     {"m (<2*10^9) := ", "7\r"},
                                     {"ENTER -> ", "r.txt\r"}}) {
    EXPECT_SHOWN(terminal, prompt);
    terminal.type(keys);
  }
  EXPECT_SHOWN(terminal, "Megjegyzés: ");
  terminal.type("A\u0301rvi\u0301ztu");
  EXPECT_SHOWN(terminal, "Árvíztu");  // the program's terminal has the u
  terminal.type("\u030bro\u030b tu\u0308ko\u0308r\r");
  EXPECT_SHOWN(terminal, " Köszönöm a munkát! Nyomjon Enter -t ! ");
  terminal.type("\r");
  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  std::string report = read_file(folder.path() / "r.txt");
  EXPECT_NE(report.find(cp1250("Megjegyzés:Árvíztűrő tükör\r\n")), std::string::npos)
      << transcript::fixture_body(report, transcript::CodePage::cp1250);
}

// Every way a run ends, at the first number: its exit code is the
// launcher's, and the user's terminal is left in the modes it had.
struct Ending {
  const char* what;
  std::function<void(UserTerminal&)> act;
  int exit_code;
  const char* shown;  // the last thing on the screen, or nullptr
};

TEST(Launcher, EveryEndPassesItsExitCodeAndRestoresTheTerminal) {
  auto keys = [](const char* typed) { return [typed](UserTerminal& t) { t.type(typed); }; };
  auto kill_program = [](int number) {
    return [number](UserTerminal& t) {
      pid_t program = t.program();
      ASSERT_GT(program, 0);
      ::kill(program, number);
    };
  };
  auto kill_launcher = [](int number) { return [number](UserTerminal& t) { ::kill(t.pid(), number); }; };
  const Ending endings[] = {
      {"Ctrl+C", keys("\x03"), 128 + SIGINT, "u := ^C"},
      {"Ctrl+\\", keys("\x1c"), 128 + SIGQUIT, nullptr},
      {"a malformed number", keys("x\r"), 1, "Exception IOError in module sqmult at "},
      {"Ctrl+D, the end of input", keys("\x04"), 1, "Read beyond end of file."},
      {"Ctrl+Z, the programs' end-of-input byte", keys("\x1a\r"), 1, "Read beyond end of file."},
      {"the program killed", kill_program(SIGKILL), 128 + SIGKILL, nullptr},
      {"the program terminated", kill_program(SIGTERM), 128 + SIGTERM, nullptr},
      {"the launcher terminated", kill_launcher(SIGTERM), 128 + SIGTERM, nullptr},
      {"the launcher's terminal hung up", kill_launcher(SIGHUP), 128 + SIGHUP, nullptr},
      {"the launcher told to quit", kill_launcher(SIGQUIT), 128 + SIGQUIT, nullptr},
      {"the launcher interrupted", kill_launcher(SIGINT), 128 + SIGINT, nullptr},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    support::TempFolder folder("cp852term");
    UserTerminal terminal(folder.path());
    ASSERT_TRUE(terminal.started());
    EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
    terminal.type("\r");
    EXPECT_SHOWN(terminal, "u := ");
    EXPECT_FALSE(terminal.modes().c_lflag & ICANON) << "the user's terminal is not in raw mode";
    pid_t program = terminal.program();
    ending.act(terminal);

    std::optional<int> status = terminal.wait_end();
    ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), ending.exit_code);
    EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
    if (ending.shown) {
      EXPECT_NE(terminal.shown().find(ending.shown), std::string::npos) << terminal.what_was_shown();
    }
    EXPECT_TRUE(gone(program)) << "the program still runs";
    // The shell's prompt comes on a line of its own.
    EXPECT_TRUE(terminal.shown().ends_with("\n")) << terminal.what_was_shown();
  }
}

// Whether this process may trace a child of its own.
bool can_trace() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The next wait status of a process that this one traces, or nothing by
// the deadline.
std::optional<int> next_stop(pid_t pid) {
  const auto deadline = Clock::now() + 10s;
  do {
    int status = 0;
    pid_t got = ::waitpid(pid, &status, WNOHANG | __WALL);
    if (got == pid) return status;
    if (got < 0 && errno != EINTR) return std::nullopt;
    std::this_thread::sleep_for(1ms);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

void* ptrace_data(long value) { return reinterpret_cast<void*>(value); }

// Runs a traced process, stopped at its start, up to its first fork, where
// both it and the new process are held: the new process's id.
std::optional<pid_t> run_to_fork(pid_t pid) {
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, ptrace_data(PTRACE_O_TRACEFORK | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
  int deliver = 0;
  for (;;) {
    ::ptrace(PTRACE_CONT, pid, nullptr, ptrace_data(deliver));
    std::optional<int> status = next_stop(pid);
    if (!status || !WIFSTOPPED(*status)) return std::nullopt;
    const int event = *status >> 16;
    if (event == PTRACE_EVENT_FORK) break;
    deliver = event == 0 ? WSTOPSIG(*status) : 0;  // a signal goes on to the process
  }
  unsigned long child = 0;
  ::ptrace(PTRACE_GETEVENTMSG, pid, nullptr, &child);
  std::optional<int> status = next_stop(static_cast<pid_t>(child));  // its start, SIGSTOP
  if (!status || !WIFSTOPPED(*status)) return std::nullopt;
  return static_cast<pid_t>(child);
}

// Whether signal `number` waits for the process: sent, not yet taken.
bool pending(pid_t pid, int number) {
  const std::string status = read_proc(pid, "status");
  for (const char* field : {"\nSigPnd:", "\nShdPnd:"}) {
    std::size_t at = status.find(field);
    if (at != std::string::npos &&
        std::strtoull(status.c_str() + at + std::strlen(field), nullptr, 16) >> (number - 1) & 1)
      return true;
  }
  return false;
}

// A signal that comes as the program starts, while its process still has
// the launcher's process group and handlers, ends it all the same, at once:
// the launcher does not wait its two seconds and kill it. The test holds the
// new process at the fork while the signal comes and is passed on.
TEST(Launcher, ASignalAsTheProgramStartsEndsItAtOnce) {
  if (!can_trace()) GTEST_SKIP() << "this process may not trace its children here";
  support::TempFolder folder("cp852term");
  UserTerminal terminal(folder.path(), {.traced = true});
  ASSERT_TRUE(terminal.started());
  std::optional<int> start = next_stop(terminal.pid());
  ASSERT_TRUE(start && WIFSTOPPED(*start)) << "the launcher does not stop for the test as it starts";
  std::optional<pid_t> program = run_to_fork(terminal.pid());
  ASSERT_TRUE(program.has_value()) << "the launcher does not fork";
  ::ptrace(PTRACE_DETACH, terminal.pid(), nullptr, nullptr);

  const auto sent = Clock::now();
  ::kill(terminal.pid(), SIGTERM);
  EXPECT_TRUE(becomes([&] { return pending(*program, SIGTERM); })) << "the signal is not passed on";
  ::ptrace(PTRACE_DETACH, *program, nullptr, nullptr);
  std::optional<int> status = terminal.wait_end();
  const auto took = Clock::now() - sent;
  ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM);
  EXPECT_LT(took, 2s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
}

TEST(Launcher, WindowSizeIsPassedOnAndKeptInStep) {
  support::TempFolder folder("cp852term");
  UserTerminal terminal(folder.path(), {.size = {30, 100, 0, 0}});
  ASSERT_TRUE(terminal.started());
  EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
  pid_t program = terminal.program();
  ASSERT_GT(program, 0);
  int inner = ::open(fs::read_symlink("/proc/" + std::to_string(program) + "/fd/1").c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(inner, 0) << "the program's terminal cannot be opened";
  auto size_becomes = [inner](unsigned short rows, unsigned short cols) {
    const auto deadline = Clock::now() + 5s;
    winsize size{};
    do {
      if (::ioctl(inner, TIOCGWINSZ, &size) == 0 && size.ws_row == rows && size.ws_col == cols) return true;
      std::this_thread::sleep_for(5ms);
    } while (Clock::now() < deadline);
    return false;
  };
  EXPECT_TRUE(size_becomes(30, 100));
  terminal.resize({50, 132, 0, 0});
  EXPECT_TRUE(size_becomes(50, 132));
  terminal.resize({20, 70, 0, 0});
  EXPECT_TRUE(size_becomes(20, 70));
  ::close(inner);
  terminal.type("\x03");
  EXPECT_TRUE(terminal.wait_end().has_value());
}

// An interactive bash with job control on the user's terminal, without
// line editing: while it waits for a command the terminal stays in the
// user's own modes.
class Shell : public support::Terminal {
 public:
  explicit Shell(const fs::path& folder)
      : support::Terminal({.executable = "/bin/bash",
                           .argv = {"bash", "--norc", "--noprofile", "--noediting", "-i"},
                           .folder = folder,
                           .environment = shell_environment(),
                           .size = winsize{24, 80, 0, 0},
                           .utf8 = true}) {}

  // Waits for the prompt, then types the command.
  bool run(const std::string& command) {
    if (!wait_for(prompt)) return false;
    type(command + "\r");
    return true;
  }

  // The exit status of the last command, as the shell tells it; -1 when it
  // does not.
  int last_status() {
    // The answer's line, not the command's echo.
    const std::string answer = "\r\nstatus=";
    if (!run("echo status=$?") || !wait_for(answer) || !wait_for("\r\n")) return -1;
    return std::atoi(shown().c_str() + shown().rfind(answer) + answer.size());
  }

  // The launcher, the shell's child.
  pid_t launcher() const { return child_of(pid()); }

  static constexpr const char* prompt = "shell> ";

 private:
  static std::vector<std::string> shell_environment() {
    std::vector<std::string> env;
    for (const std::string& v : environment_with())
      if (!v.starts_with("PS1=") && !v.starts_with("PROMPT_COMMAND=") && !v.starts_with("HISTFILE=")) env.push_back(v);
    env.insert(env.end(), {std::string("PS1=") + prompt, "PROMPT_COMMAND=", "HISTFILE="});
    return env;
  }
};

// The shell's command that starts the launcher with `program`.
std::string launch_command(std::string_view program) {
  std::string command = "'";
  command.append(LAUNCHER_PATH).append("' ").append(program);
  return command;
}

// Answers sqmult from its "k := " on, with no report file, up to its
// closing line.
void answer_up_to_the_end(support::Terminal& terminal) {
  terminal.type("13\r");
  EXPECT_SHOWN(terminal, "m (<2*10^9) := ");
  terminal.type("7\r");
  EXPECT_SHOWN(terminal, "ENTER -> ");
  terminal.type("\r");
  EXPECT_SHOWN(terminal, " Köszönöm a munkát! Nyomjon Enter -t ! ");
}

// Stopped from outside (kill -TSTP; Ctrl+Z is the programs' own key) and
// brought back with fg, the launcher gives the terminal back in the user's
// modes while it is stopped and takes raw mode again after: what is typed
// is echoed once, by the program's terminal, and Ctrl+D is the end of the
// input, not a lost terminal. A window size changed meanwhile reaches the
// program.
TEST(JobControl, StoppedAndContinuedTheLauncherTakesTheTerminalAgain) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  support::TempFolder folder("cp852term");
  Shell shell(folder.path());
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(shell.run(launch_command("sqmult"))) << shell.what_was_shown();
  EXPECT_SHOWN(shell, " Nyomjon Enter -t ! ");
  shell.type("\r");
  EXPECT_SHOWN(shell, "u := ");
  const pid_t launcher = shell.launcher();
  ASSERT_GT(launcher, 0);
  const pid_t program = child_of(launcher);
  ASSERT_GT(program, 0);
  EXPECT_TRUE(raw(shell.modes()));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("stop " + std::to_string(round + 1));
    ::kill(launcher, SIGTSTP);
    EXPECT_SHOWN(shell, "Stopped");
    ASSERT_TRUE(becomes([&] { return stopped(launcher); })) << "the launcher does not stop";
    EXPECT_TRUE(same_modes(shell.modes(), shell.modes_before())) << "the terminal is not in the user's modes";
    EXPECT_FALSE(stopped(program)) << "the program is stopped too";

    const winsize size{static_cast<unsigned short>(30 + round), 100, 0, 0};
    shell.resize(size);
    ASSERT_TRUE(shell.run("fg"));
    EXPECT_SHOWN(shell, "sqmult\r\n");  // the shell names the job it continues
    ASSERT_TRUE(becomes([&] { return raw(shell.modes()); })) << "no raw mode after fg";
    EXPECT_TRUE(becomes([&] {
      std::optional<winsize> now = window_of(program);
      return now && now->ws_row == size.ws_row && now->ws_col == size.ws_col;
    })) << "the program's terminal keeps its old size";
  }

  shell.type("5\r");
  EXPECT_SHOWN(shell, "k := ");
  EXPECT_TRUE(shell.shown().ends_with("sqmult\r\n5\r\nk := ")) << "typed text echoed twice?\n"
                                                               << shell.what_was_shown();
  answer_up_to_the_end(shell);
  shell.type("\x04");  // Ctrl+D: the end of the input, which ends the program
  EXPECT_EQ(shell.last_status(), 0) << shell.what_was_shown();
  EXPECT_TRUE(same_modes(shell.modes(), shell.modes_before()));
}

// Started in the background (cp852term sqmult &), the launcher leaves the
// terminal alone and waits, stopped, as a program that needs the terminal
// does; brought to the foreground it takes raw mode and runs as usual.
TEST(JobControl, StartedInTheBackgroundTheLauncherWaitsForTheForeground) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  support::TempFolder folder("cp852term");
  Shell shell(folder.path());
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(shell.run(launch_command("sqmult") + " &")) << shell.what_was_shown();
  const pid_t launcher = shell.launcher();
  ASSERT_GT(launcher, 0);
  ASSERT_TRUE(becomes([&] { return stopped(launcher); })) << "the launcher does not wait for the foreground";
  EXPECT_TRUE(same_modes(shell.modes(), shell.modes_before())) << "the terminal is not in the user's modes";

  ASSERT_TRUE(shell.run("fg"));
  EXPECT_SHOWN(shell, " Nyomjon Enter -t ! ");
  ASSERT_TRUE(becomes([&] { return raw(shell.modes()); })) << "no raw mode after fg";
  shell.type("\r");
  EXPECT_SHOWN(shell, "u := ");
  shell.type("5\r");
  EXPECT_SHOWN(shell, "k := ");
  answer_up_to_the_end(shell);
  EXPECT_TRUE(shell.shown().find("5\r\n5\r\n") == std::string::npos) << "typed text echoed twice\n"
                                                                     << shell.what_was_shown();
  shell.type("\x04");
  EXPECT_EQ(shell.last_status(), 0) << shell.what_was_shown();
  EXPECT_TRUE(same_modes(shell.modes(), shell.modes_before()));
}

// Input from a file, output to the terminal: the program reads the file's
// bytes untouched, and its output is still converted.
TEST(Launcher, InputThatIsNotTypedReachesTheProgramUntouched) {
  support::TempFolder folder("cp852term");
  support::write_file(folder.path() / "input", "\n5\n13\n7\n\n\n");
  int input = ::open((folder.path() / "input").c_str(), O_RDONLY);
  ASSERT_GE(input, 0);
  UserTerminal terminal(folder.path(), {.input = input});
  ::close(input);
  ASSERT_TRUE(terminal.started());
  EXPECT_SHOWN(terminal, "5^13 = 5 (mod 7) ");
  EXPECT_SHOWN(terminal, " Köszönöm a munkát! Nyomjon Enter -t ! ");
  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
}

// The bare C and POSIX locales, and a locale that is not installed, say
// nothing of the terminal: the launcher takes it to show UTF-8, as today's
// terminals do. The Hungarian shows, and accented letters typed reach the
// program (its terminal echoes them back as it got them).
TEST(Launcher, WithoutAUsableLocaleTheTerminalIsTakenToBeUtf8) {
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    std::string said;  // on standard error
  };
  const std::string missing = "hu_HU.UTF-8";
  const bool installed = [&] {
    locale_t l = ::newlocale(LC_CTYPE_MASK, missing.c_str(), locale_t{});
    if (l) ::freelocale(l);
    return l != locale_t{};
  }();
  std::vector<Case> cases = {
      {"env -i TERM=xterm", {"TERM=xterm"}, ""},
      {"LANG=C", {"TERM=xterm", "PATH=/usr/bin:/bin", "LANG=C"}, ""},
      {"LC_ALL=POSIX over a UTF-8 LANG", {"TERM=xterm", "LANG=C.UTF-8", "LC_ALL=POSIX"}, ""},
  };
  if (!installed)
    cases.push_back({"a locale that is not installed",
                     {"TERM=xterm", "LANG=" + missing},
                     "cp852term: the locale " + missing + " is not installed; the terminal is taken to show UTF-8\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempFolder folder("cp852term");
    int said = ::open((folder.path() / "stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(said, 0);
    UserTerminal terminal(folder.path(), {.error = said, .environment = c.environment});
    ::close(said);
    ASSERT_TRUE(terminal.started());
    EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
    EXPECT_NE(terminal.shown().find(" *          Készítette: a program szerzője, 2011               * "),
              std::string::npos)
        << terminal.what_was_shown();
    for (const char* keys : {"\r", "5\r", "13\r", "7\r", "r.txt\r"}) terminal.type(keys);
    EXPECT_SHOWN(terminal, "Megjegyzés: ");
    terminal.type("Árvíztűrő tükörfúrógép\r");
    EXPECT_SHOWN(terminal, "Árvíztűrő tükörfúrógép\r\n");
    EXPECT_SHOWN(terminal, " Köszönöm a munkát! Nyomjon Enter -t ! ");
    terminal.type("\r");
    std::optional<int> status = terminal.wait_end();
    ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(valid_utf8(terminal.shown())) << terminal.what_was_shown();
    EXPECT_EQ(read_file(folder.path() / "stderr"), c.said);
  }
}

// A terminal that has stopped taking output (a stalled remote session)
// keeps the launcher in its write; a signal ends it and the program all the
// same, within a moment, and puts the terminal back.
TEST(Launcher, SignalEndsARunWhoseTerminalTakesNoMoreOutput) {
  for (int number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(::strsignal(number));
    support::TempFolder folder("cp852term");
    UserTerminal terminal(folder.path(), {.program = "trialdiv"});
    ASSERT_TRUE(terminal.started());
    EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
    terminal.type("\r");
    EXPECT_SHOWN(terminal, " Adja meg a számot (<10^18) ");
    terminal.type("999999999999999989\r");  // a prime: about 5*10^8 trial lines
    EXPECT_SHOWN(terminal, "Output file (ENTER -> csak képernyő) : ");
    terminal.type("\r");
    EXPECT_SHOWN(terminal, "noszti = 5");
    pid_t program = terminal.program();
    ASSERT_GT(program, 0);

    // From here the screen is not read: its buffer fills and stays full.
    int unread = -1;
    for (auto deadline = Clock::now() + 5s; Clock::now() < deadline;) {
      int before = terminal.unread();
      std::this_thread::sleep_for(200ms);
      unread = terminal.unread();
      if (unread > 0 && unread == before) break;
    }
    ASSERT_GT(unread, 0);
    ASSERT_EQ(terminal.unread(), unread) << "the screen's buffer does not stay full";

    const auto sent = Clock::now();
    ::kill(terminal.pid(), number);
    std::optional<int> status = terminal.wait_end_unread(5s);
    const auto took = Clock::now() - sent;
    ASSERT_TRUE(status.has_value()) << "the launcher did not end";
    EXPECT_LT(took, 2s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 128 + number);
    EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
    EXPECT_TRUE(gone(program)) << "the program still runs";
  }
}

// Under a locale whose character set is code page 852 the program runs
// directly on the user's terminal: the screen gets its own bytes, and the
// terminal's modes are never touched.
TEST(Launcher, UnderACp852LocaleTheProgramRunsUntouched) {
  support::TempFolder folder("cp852term");
  fs::path locales = folder.path() / "locales";
  fs::create_directory(locales);
  std::string make = "localedef -i hu_HU -f IBM852 '" + (locales / "hu_HU.IBM852").string() + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make a code page 852 locale here";

  UserTerminal terminal(
      folder.path(),
      {.environment = environment_with({"LOCPATH=" + locales.string(), "LANG=hu_HU.IBM852", "LC_ALL=hu_HU.IBM852"})});
  ASSERT_TRUE(terminal.started());
  EXPECT_SHOWN(terminal, cp852("   c. könyve 6.6. alfejezetének melléklete "));
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
  terminal.type("\x03");
  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
  // Run directly, the program is the one that the terminal's Ctrl+C ends.
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGINT);
}

struct Outcome {
  std::string out, err;
  int status = -1;
};

// A run with no terminal: input from a file, output and errors to pipes
// (or the output to `output_file`).
Outcome run_plain(const char* executable, std::vector<std::string> argv, const std::string& input,
                  const char* output_file = nullptr) {
  support::TempFolder folder("cp852term");
  support::write_file(folder.path() / "input", input);
  int in = ::open((folder.path() / "input").c_str(), O_RDONLY);
  int out[2], err[2];
  if (in < 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
  support::ExecStrings args(std::move(argv));
  support::ExecStrings env(environment_with());
  std::string dir = folder.path().string();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in, 0);
    ::dup2(out[1], 1);
    if (output_file) ::dup2(::open(output_file, O_WRONLY), 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    if (::chdir(dir.c_str()) == 0) ::execve(executable, args.get(), env.get());
    ::_exit(127);
  }
  ::close(in);
  ::close(out[1]);
  ::close(err[1]);
  Outcome outcome;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&outcome.out, &outcome.err};
  const auto deadline = Clock::now() + 10s;
  int open = 2;
  while (open > 0 && Clock::now() < deadline) {
    if (::poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  if (open > 0) ::kill(pid, SIGKILL);
  for (pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  ::waitpid(pid, &outcome.status, 0);
  return outcome;
}

TEST(Launcher, WithoutATerminalTheBytesAreTheProgramsOwn) {
  const std::string inputs[] = {"\n5\n13\n7\nr.txt\nmegjegyz\x82s\n\n", "\nx\n"};
  for (const std::string& input : inputs) {
    Outcome direct = run_plain(SQMULT_PATH, {"sqmult"}, input);
    Outcome launched = run_plain(LAUNCHER_PATH, {"cp852term", "sqmult"}, input);
    ASSERT_TRUE(WIFEXITED(launched.status));
    EXPECT_EQ(launched.status, direct.status);
    EXPECT_EQ(launched.out, direct.out);
    EXPECT_EQ(launched.err, direct.err);
    EXPECT_NE(launched.out.find(cp852(" Nyomjon Enter -t ! ")), std::string::npos);
  }
}

TEST(Launcher, TakesOnlyTheNameOfAProgram) {
  const std::vector<std::string> calls[] = {
      {"cp852term"},
      {"cp852term", "unknown"},
      {"cp852term", "../sqmult/sqmult"},
      {"cp852term", "/bin/sh"},
      {"cp852term", "SQMULT"},
      {"cp852term", "sqmult", "extra"},
      {"cp852term", "sqmult", "--help"},
      {"cp852term", ""},
      {"cp852term", "-h"},
      {"cp852term", "--helpx"},
      {"cp852term", "--"},
  };
  for (const std::vector<std::string>& call : calls) {
    Outcome outcome = run_plain(LAUNCHER_PATH, call, "");
    std::string shown = call.size() > 1 ? call[1] : "(nothing)";
    ASSERT_TRUE(WIFEXITED(outcome.status)) << shown;
    EXPECT_EQ(WEXITSTATUS(outcome.status), 2) << shown;
    EXPECT_EQ(outcome.out, "") << shown;
    EXPECT_TRUE(outcome.err.starts_with("cp852term: ")) << shown << ": " << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << shown << ": one line, not " << outcome.err;
  }
}

// --help and --version answer on standard output and end: no program is
// looked for (here there is none beside the launcher), none is started.
TEST(Launcher, AnswersHelpAndVersion) {
  support::TempFolder folder("cp852term");
  fs::copy_file(LAUNCHER_PATH, folder.path() / "cp852term");
  std::string alone = (folder.path() / "cp852term").string();
  const std::string version = "cp852term (student-console-programs) " + std::string(frame::project_version) + "\n";
  const std::pair<std::vector<std::string>, std::string> calls[] = {
      {{"cp852term", "--help"}, "Usage: cp852term PROGRAM\n"},
      {{"cp852term", "--help", "sqmult", "extra"}, "Usage: cp852term PROGRAM\n"},
      {{"cp852term", "--version"}, version},
      {{"cp852term", "--version", "--help"}, version},
  };
  for (const auto& [call, begins] : calls) {
    SCOPED_TRACE(call.back());
    Outcome outcome = run_plain(alone.c_str(), call, "");
    ASSERT_TRUE(WIFEXITED(outcome.status));
    EXPECT_EQ(WEXITSTATUS(outcome.status), 0);
    EXPECT_TRUE(outcome.out.starts_with(begins)) << outcome.out;
    EXPECT_EQ(outcome.err, "");
    for (char c : outcome.out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "not plain ASCII: " << int(c);
  }
  Outcome usage = run_plain(alone.c_str(), {"cp852term", "--help"}, "");
  for (const char* name : {"sqmult", "remdiv", "gcdeq", "crtmul", "trialdiv", "--version", "man cp852term"})
    EXPECT_NE(usage.out.find(name), std::string::npos) << name << " is not in the usage:\n" << usage.out;

  // An answer that cannot be written is the launcher's own failure.
  Outcome full = run_plain(alone.c_str(), {"cp852term", "--help"}, "", "/dev/full");
  ASSERT_TRUE(WIFEXITED(full.status));
  EXPECT_EQ(WEXITSTATUS(full.status), 125);
  EXPECT_EQ(full.err, "cp852term: write error: " + std::string(std::strerror(ENOSPC)) + "\n");
}

// An installation's layout in a folder of its own: bin/cp852term, bin/sqmult
// a link to it, and (unless left out) the program in
// libexec/student-console-programs/.
class Installation {
 public:
  explicit Installation(bool with_program = true) {
    fs::create_directories(bin());
    fs::copy_file(LAUNCHER_PATH, bin() / "cp852term");
    fs::create_symlink("cp852term", bin() / "sqmult");
    if (!with_program) return;
    fs::create_directories(program().parent_path());
    fs::copy_file(SQMULT_PATH, program());
  }
  fs::path bin() const { return folder_.path() / "bin"; }
  fs::path program() const { return folder_.path() / "libexec" / "student-console-programs" / "sqmult"; }

 private:
  support::TempFolder folder_{"cp852term"};
};

// Not there, the program is said to be missing, whether it is asked for by
// name or the launcher is called by its name (where bin/sqmult, the link,
// is the launcher itself and not taken for the program).
TEST(Launcher, SaysSoWhenTheProgramIsNotThere) {
  Installation installation(false);
  const std::pair<fs::path, std::vector<std::string>> calls[] = {
      {installation.bin() / "cp852term", {"cp852term", "sqmult"}},
      {installation.bin() / "sqmult", {"sqmult"}},
  };
  for (const auto& [executable, argv] : calls) {
    SCOPED_TRACE(argv[0]);
    Outcome outcome = run_plain(executable.c_str(), argv, "");
    ASSERT_TRUE(WIFEXITED(outcome.status));
    EXPECT_EQ(WEXITSTATUS(outcome.status), 127);
    EXPECT_TRUE(outcome.err.starts_with("cp852term: sqmult was not found")) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  }
}

// Called by a program's name, as bin/sqmult, the launcher runs that program
// from the installation's libexec/ with the arguments given. Without a
// terminal the bytes are the program's own, whatever the path it is called
// by; an option reaches the program, which answers it.
TEST(Launcher, CalledByAProgramsNameRunsThatProgramWithItsArguments) {
  Installation installation;
  const std::string link = (installation.bin() / "sqmult").string();
  const std::string version = "sqmult (student-console-programs) " + std::string(frame::project_version) + "\n";
  struct Call {
    std::vector<std::string> argv;
    std::string input;
    std::string begins;  // the output's beginning, or empty: the program's own run on that input
  };
  const Call calls[] = {
      {{"sqmult"}, "\n5\n13\n7\n\n\n", ""},
      {{link}, "\nx\n", ""},
      {{"sqmult", "--version"}, "", version},
      {{"sqmult", "--help"}, "", "Usage: sqmult"},
      {{"sqmult", "extra", "--version"}, "", version},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.argv.back());
    Outcome launched = run_plain(link.c_str(), call.argv, call.input);
    ASSERT_TRUE(WIFEXITED(launched.status));
    if (call.begins.empty()) {
      Outcome direct = run_plain(SQMULT_PATH, {"sqmult"}, call.input);
      EXPECT_EQ(launched.status, direct.status);
      EXPECT_EQ(launched.out, direct.out);
      EXPECT_EQ(launched.err, direct.err);
    } else {
      EXPECT_EQ(WEXITSTATUS(launched.status), 0);
      EXPECT_TRUE(launched.out.starts_with(call.begins)) << launched.out;
      EXPECT_EQ(launched.err, "");
    }
  }
}

// On the user's UTF-8 terminal the program called by its name shows its
// letters converted, as through cp852term sqmult.
TEST(Launcher, CalledByAProgramsNameOnAUtf8TerminalShowsItConverted) {
  Installation installation;
  support::TempFolder folder("cp852term");
  UserTerminal terminal(folder.path(), {.executable = (installation.bin() / "sqmult").string(),
                                        .argv = std::vector<std::string>{"sqmult"}});
  ASSERT_TRUE(terminal.started());
  EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
  EXPECT_NE(terminal.shown().find(" *          Készítette: a program szerzője, 2011               * "),
            std::string::npos)
      << terminal.what_was_shown();
  for (const char* keys : {"\r", "5\r", "13\r", "7\r", "\r"}) terminal.type(keys);
  EXPECT_SHOWN(terminal, "5^13 = 5 (mod 7) ");
  EXPECT_SHOWN(terminal, " Köszönöm a munkát! Nyomjon Enter -t ! ");
  terminal.type("\r");
  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(valid_utf8(terminal.shown())) << terminal.what_was_shown();
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
}

// A program file that is there but not executable cannot be run: 126, as a
// shell gives, with the file's name and the reason.
TEST(Launcher, SaysSoWhenTheProgramCannotBeRun) {
  support::TempFolder folder("cp852term");
  fs::create_directory(folder.path() / "bin");
  fs::copy_file(LAUNCHER_PATH, folder.path() / "bin" / "cp852term");
  const fs::path program = folder.path() / "bin" / "sqmult";
  fs::copy_file(SQMULT_PATH, program);
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write);
  std::string alone = (folder.path() / "bin" / "cp852term").string();
  Outcome outcome = run_plain(alone.c_str(), {"cp852term", "sqmult"}, "");
  ASSERT_TRUE(WIFEXITED(outcome.status));
  EXPECT_EQ(WEXITSTATUS(outcome.status), 126);
  EXPECT_EQ(outcome.err, "cp852term: cannot run " + program.string() + ": " + std::strerror(EACCES) + "\n");
  EXPECT_EQ(outcome.out, "");
}

}  // namespace
