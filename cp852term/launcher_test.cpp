// cp852term with sqmult and trialdiv on the user's terminal: a
// pseudo-terminal of the test's own that acts as a UTF-8 terminal. The
// letters both ways, every way a run ends, the window size, the locale.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cp852term/testing.h"
#include "tests/support/code_pages.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal.h"
#include "tests/transcript_harness/fixture.h"

namespace {

using namespace launcher_test;
using support::cp1250;
using support::cp852;
using support::read_file;
using support::same_modes;
using support::valid_utf8;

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

// Every way a run ends, at the first number: the launcher ends as the
// program did, with its exit code or by the signal that ended it, or by the
// signal that told the launcher to end, whichever that is (every signal
// whose default ends a process, sent from outside); the user's terminal is
// left in the modes it had, and the program is reaped, not left behind.
struct Ending {
  std::string what;
  std::function<void(UserTerminal&)> act;
  std::string ends;   // how the launcher ends, as ending() says it
  const char* shown;  // the last thing on the screen, or nullptr
};

TEST(Launcher, EveryEndIsTheLaunchersAndRestoresTheTerminal) {
  auto keys = [](const char* typed) { return [typed](UserTerminal& t) { t.type(typed); }; };
  auto kill_program = [](int number) {
    return [number](UserTerminal& t) {
      pid_t program = t.program();
      ASSERT_GT(program, 0);
      ::kill(program, number);
    };
  };
  std::vector<Ending> endings = {
      {"Ctrl+C", keys("\x03"), killed_by(SIGINT), "u := ^C"},
      {"Ctrl+\\", keys("\x1c"), killed_by(SIGQUIT), nullptr},
      {"a malformed number", keys("x\r"), exited(1), "Exception IOError in module sqmult at "},
      {"Ctrl+D, the end of input", keys("\x04"), exited(1), "Read beyond end of file."},
      {"Ctrl+Z, the programs' end-of-input byte", keys("\x1a\r"), exited(1), "Read beyond end of file."},
      {"the program killed", kill_program(SIGKILL), killed_by(SIGKILL), nullptr},
      {"the program terminated", kill_program(SIGTERM), killed_by(SIGTERM), nullptr},
      {"the program sent SIGUSR1", kill_program(SIGUSR1), killed_by(SIGUSR1), nullptr},
  };
  for (int number : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGSEGV, SIGABRT, SIGXCPU,
                     SIGPWR, SIGRTMIN + 2})
    endings.push_back({"the launcher sent " + killed_by(number), [number](UserTerminal& t) { ::kill(t.pid(), number); },
                       killed_by(number), nullptr});
  Subreaper reaper;
  for (const Ending& end : endings) {
    SCOPED_TRACE(end.what);
    support::TempFolder folder("cp852term");
    UserTerminal terminal(folder.path());
    ASSERT_TRUE(terminal.started());
    EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
    terminal.type("\r");
    EXPECT_SHOWN(terminal, "u := ");
    EXPECT_FALSE(terminal.modes().c_lflag & ICANON) << "the user's terminal is not in raw mode";
    pid_t program = terminal.program();
    ASSERT_GT(program, 0);
    end.act(terminal);

    std::optional<int> status = terminal.wait_end();
    ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
    EXPECT_EQ(ending(*status), end.ends);
    EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
    if (end.shown) {
      EXPECT_NE(terminal.shown().find(end.shown), std::string::npos) << terminal.what_was_shown();
    }
    EXPECT_FALSE(reaper.left_behind(program)) << "the launcher left the program behind";
    // The shell's prompt comes on a line of its own.
    EXPECT_TRUE(terminal.shown().ends_with("\n")) << terminal.what_was_shown();
  }
}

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

// A signal that comes as the program starts, while its process still has
// the launcher's process group and handlers, ends it all the same, at once:
// the launcher does not wait its two seconds and kill it. The test holds the
// new process at the fork while the signal comes and is passed on. (SIGHUP,
// the terminal hung up, is the first signal number.)
TEST(Launcher, ASignalAsTheProgramStartsEndsItAtOnce) {
  if (!can_trace()) GTEST_SKIP() << "this process may not trace its children here";
  for (int number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(number));
    support::TempFolder folder("cp852term");
    UserTerminal terminal(folder.path(), {.traced = true});
    ASSERT_TRUE(terminal.started());
    std::optional<int> start = next_stop(terminal.pid());
    ASSERT_TRUE(start && WIFSTOPPED(*start)) << "the launcher does not stop for the test as it starts";
    std::optional<pid_t> program = run_to_fork(terminal.pid());
    ASSERT_TRUE(program.has_value()) << "the launcher does not fork";
    ::ptrace(PTRACE_DETACH, terminal.pid(), nullptr, nullptr);

    const auto sent = Clock::now();
    ::kill(terminal.pid(), number);
    EXPECT_TRUE(becomes([&] { return pending(*program, number); })) << "the signal is not passed on";
    ::ptrace(PTRACE_DETACH, *program, nullptr, nullptr);
    std::optional<int> status = terminal.wait_end();
    const auto took = Clock::now() - sent;
    ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
    EXPECT_EQ(ending(*status), killed_by(number));
    EXPECT_LT(took, 2s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
  }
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
// program (its terminal echoes them back as it got them). The locale that
// is not installed is named as the C library looks it up: LC_ALL, LC_CTYPE
// or LANG, the first that is set and not empty. (xx_XX, a language and a
// country that no system has.)
TEST(Launcher, WithoutAUsableLocaleTheTerminalIsTakenToBeUtf8) {
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    std::string said;  // on standard error
  };
  const std::string missing = "xx_XX.UTF-8";
  const std::string not_installed =
      "cp852term: the locale " + missing + " is not installed; the terminal is taken to show UTF-8\n";
  const std::vector<Case> cases = {
      {"env -i TERM=xterm", {"TERM=xterm"}, ""},
      {"LANG=C", {"TERM=xterm", "PATH=/usr/bin:/bin", "LANG=C"}, ""},
      {"LC_ALL=POSIX over a UTF-8 LANG", {"TERM=xterm", "LANG=C.UTF-8", "LC_ALL=POSIX"}, ""},
      {"LANG not installed", {"TERM=xterm", "LANG=" + missing}, not_installed},
      {"LANG not installed, LC_ALL empty", {"TERM=xterm", "LC_ALL=", "LANG=" + missing}, not_installed},
      {"LC_CTYPE not installed", {"TERM=xterm", "LANG=C.UTF-8", "LC_CTYPE=" + missing}, not_installed},
      {"LC_ALL not installed", {"TERM=xterm", "LANG=C", "LC_CTYPE=C.UTF-8", "LC_ALL=" + missing}, not_installed},
  };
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

// From trialdiv's Enter pause on: a number whose trace runs long (a prime,
// about 5*10^8 trial lines), no report file, up to the trace's first line.
void start_a_long_trace(UserTerminal& terminal) {
  terminal.type("\r");
  EXPECT_SHOWN(terminal, " Adja meg a számot (<10^18) ");
  terminal.type("999999999999999989\r");
  EXPECT_SHOWN(terminal, "Output file (ENTER -> csak képernyő) : ");
  terminal.type("\r");
  EXPECT_SHOWN(terminal, "noszti = 5");
}

// With the screen no longer read, what the terminal holds for it once that
// stops growing: its buffer is full. -1 when it does not fill within a few
// seconds.
int unread_once_full(const UserTerminal& terminal) {
  int unread = -1;
  for (auto deadline = Clock::now() + 5s; Clock::now() < deadline;) {
    int before = terminal.unread();
    std::this_thread::sleep_for(200ms);
    unread = terminal.unread();
    if (unread > 0 && unread == before) break;
  }
  return unread;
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
    ASSERT_NO_FATAL_FAILURE(start_a_long_trace(terminal));
    pid_t program = terminal.program();
    ASSERT_GT(program, 0);

    // From here the screen is not read: its buffer fills and stays full.
    const int unread = unread_once_full(terminal);
    ASSERT_GT(unread, 0);
    ASSERT_EQ(terminal.unread(), unread) << "the screen's buffer does not stay full";

    const auto sent = Clock::now();
    ::kill(terminal.pid(), number);
    std::optional<int> status = terminal.wait_end_unread(5s);
    const auto took = Clock::now() - sent;
    ASSERT_TRUE(status.has_value()) << "the launcher did not end";
    EXPECT_LT(took, 2s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(ending(*status), killed_by(number));
    EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
    EXPECT_TRUE(gone(program)) << "the program still runs";
  }
}

// The processor time a process has taken so far, in clock ticks.
long cpu_ticks(pid_t pid) {
  const std::string stat = read_proc(pid, "stat");
  std::size_t at = stat.rfind(')');
  if (at == std::string::npos) return -1;
  // After ") ": state, then fields 4 to 13, then utime and stime.
  std::istringstream fields(stat.substr(at + 2));
  std::string field;
  for (int skipped = 0; skipped < 11 && fields >> field; ++skipped) {
  }
  long user = -1, system = -1;
  fields >> user >> system;
  return user < 0 || system < 0 ? -1 : user + system;
}

// A terminal left in non-blocking mode (by another program with the same
// open terminal) that stops taking output: the launcher waits for it to
// take more, without spinning, and goes on when it does; a signal ends the
// run as usual.
TEST(Launcher, ATerminalLeftNonBlockingIsWaitedFor) {
  support::TempFolder folder("cp852term");
  UserTerminal terminal(folder.path(), {.program = "trialdiv"});
  ASSERT_TRUE(terminal.started());
  EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
  const pid_t launcher = terminal.pid();
  // The system calls themselves: the C library's declarations of them are
  // not in every release's headers, nor declared for C++ in all that have them.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, launcher, 0));
  const int shared = pidfd < 0 ? -1 : static_cast<int>(::syscall(SYS_pidfd_getfd, pidfd, 1, 0));
  if (pidfd >= 0) ::close(pidfd);
  if (shared < 0) GTEST_SKIP() << "this process may not take the launcher's descriptor here";
  ASSERT_EQ(::fcntl(shared, F_SETFL, ::fcntl(shared, F_GETFL) | O_NONBLOCK), 0);
  ::close(shared);

  ASSERT_NO_FATAL_FAILURE(start_a_long_trace(terminal));
  // From here the screen is not read for a while: its buffer fills.
  const int unread = unread_once_full(terminal);
  ASSERT_GT(unread, 0);
  const long before = cpu_ticks(launcher);
  std::this_thread::sleep_for(1s);
  const long taken = cpu_ticks(launcher) - before;
  ASSERT_GE(before, 0);
  EXPECT_LT(taken, ::sysconf(_SC_CLK_TCK) / 4) << "the launcher spins while the terminal takes nothing";
  EXPECT_EQ(terminal.unread(), unread);

  EXPECT_SHOWN(terminal, "noszti = ");  // read again, the screen shows the trace going on
  ::kill(launcher, SIGTERM);
  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << "the launcher did not end";
  EXPECT_EQ(ending(*status), killed_by(SIGTERM));
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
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

// A standard stream that the caller closed (2>&-) stays closed for the
// program, as without the launcher, and none of the launcher's own
// descriptors (its pseudo-terminal, its pipes) takes its number, where
// what the launcher says or passes on would reach the wrong place. The
// test holds the launcher at the fork that starts the program, when all of
// them are open.
TEST(Launcher, AClosedStandardStreamStaysClosed) {
  if (!can_trace()) GTEST_SKIP() << "this process may not trace its children here";
  for (const auto& [closing, fd] : {std::pair{"0<&-", 0}, {"1>&-", 1}, {"2>&-", 2}}) {
    SCOPED_TRACE(closing);
    support::TempFolder folder("cp852term");
    UserTerminal terminal(folder.path(),
                          {.traced = true,
                           .executable = "/bin/sh",
                           .argv = std::vector<std::string>{"sh", "-c", std::string("exec \"$0\" sqmult ") + closing,
                                                            LAUNCHER_PATH}});
    ASSERT_TRUE(terminal.started());
    std::optional<int> start = next_stop(terminal.pid());
    ASSERT_TRUE(start && WIFSTOPPED(*start)) << "the shell does not stop for the test as it starts";
    std::optional<pid_t> program = run_to_fork(terminal.pid());
    ASSERT_TRUE(program.has_value()) << "the launcher does not fork\n" << terminal.what_was_shown();
    EXPECT_FALSE(has_descriptor(terminal.pid(), fd)) << "the launcher holds descriptor " << fd;
    ::ptrace(PTRACE_DETACH, *program, nullptr, nullptr);
    ::ptrace(PTRACE_DETACH, terminal.pid(), nullptr, nullptr);
    if (fd == 2) {  // the program runs, and its error report goes nowhere
      EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
      EXPECT_FALSE(has_descriptor(*program, 2)) << "the program has a standard error";
      terminal.type("\rx\r");
    }
    std::optional<int> status = terminal.wait_end();
    ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
    EXPECT_EQ(ending(*status), exited(1)) << terminal.what_was_shown();
    const bool reported = terminal.shown().find("Exception IOError in module sqmult") != std::string::npos;
    EXPECT_EQ(reported, fd != 2) << terminal.what_was_shown();
    EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
  }
}

// No pseudo-terminal to be had (here: no descriptors left for one): the
// launcher says so in one line and ends with 125, the user's terminal as it
// was, and no program starts.
TEST(Launcher, SaysSoWhenNoPseudoTerminalCanBeHad) {
  // The launcher gets its three standard streams alone: a descriptor that
  // the test's runner left open would take a number below the limit.
  for (const fs::directory_entry& open : fs::directory_iterator("/proc/self/fd"))
    if (const int fd = std::atoi(open.path().filename().c_str()); fd > 2) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  support::TempFolder folder("cp852term");
  UserTerminal terminal(folder.path(), {.executable = "/bin/sh",
                                        .argv = std::vector<std::string>{
                                            "sh", "-c", "ulimit -n 4 && exec \"$0\" sqmult", LAUNCHER_PATH}});
  ASSERT_TRUE(terminal.started());
  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
  EXPECT_EQ(ending(*status), exited(125));
  EXPECT_EQ(terminal.shown(),
            "cp852term: cannot open a pseudo-terminal: " + std::string(std::strerror(EMFILE)) + "\r\n");
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
}

// The launcher on a terminal that is not its controlling one (a session of
// its own without one): when that terminal hangs up, no SIGHUP comes, and
// the launcher sees the hang-up in its reads and writes instead. It ends
// the run as SIGHUP would, at once.
TEST(Launcher, ATerminalThatHangsUpWithoutSighupEndsTheRun) {
  int master = -1, slave = -1;
  winsize size{24, 80, 0, 0};
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
  support::TempFolder folder("cp852term");
  support::ExecStrings argv({"cp852term", "sqmult"});
  support::ExecStrings env(environment_with());
  const std::string dir = folder.path().string();
  Subreaper reaper;
  const pid_t launcher = ::fork();
  if (launcher == 0) {
    ::setsid();  // and no TIOCSCTTY: the terminal stays nobody's controlling terminal
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::close(master);
    ::close(slave);
    if (::chdir(dir.c_str()) == 0) ::execve(LAUNCHER_PATH, argv.get(), env.get());
    ::_exit(127);
  }
  ::close(slave);
  std::string shown;
  auto shows = [&](std::string_view text) {
    return becomes([&] {
      pollfd p{master, POLLIN, 0};
      char buffer[4096];
      ssize_t n = ::poll(&p, 1, 0) > 0 ? ::read(master, buffer, sizeof buffer) : 0;
      if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
      return shown.find(text) != std::string::npos;
    });
  };
  ASSERT_TRUE(shows(" Nyomjon Enter -t ! ")) << shown;
  const pid_t program = child_of(launcher);
  ASSERT_GT(program, 0);

  ::close(master);  // the hang-up
  int status = 0;
  const bool ended = becomes([&] { return ::waitpid(launcher, &status, WNOHANG) == launcher; });
  if (!ended) {
    ::kill(launcher, SIGKILL);
    ::waitpid(launcher, &status, 0);
  }
  ASSERT_TRUE(ended) << "the launcher goes on without its terminal";
  EXPECT_EQ(ending(status), killed_by(SIGHUP));
  EXPECT_FALSE(reaper.left_behind(program)) << "the launcher left the program behind";
}

}  // namespace
