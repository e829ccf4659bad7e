// Moments that no run reaches on its own, held still so that a signal comes
// exactly there: the launcher traced by the test and stopped at a system
// call, or a program of the test's own that has closed its terminal and
// waits to be let go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "cp852term/testing.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal.h"

namespace {

using namespace launcher_test;
using support::same_modes;

// Whether the traced process, stopped at the entry of a system call, is
// about to write `bytes` to descriptor `fd`.
bool writes(pid_t pid, int fd, std::string_view bytes) {
  __ptrace_syscall_info call{};
  if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, ptrace_data(sizeof call), &call) <= 0) return false;
  if (call.op != PTRACE_SYSCALL_INFO_ENTRY || call.entry.nr != SYS_write || call.entry.args[0] != unsigned(fd) ||
      call.entry.args[2] != bytes.size())
    return false;
  std::string written(bytes.size(), '\0');
  iovec local{written.data(), written.size()};
  iovec remote{reinterpret_cast<void*>(call.entry.args[1]), written.size()};
  return ::process_vm_readv(pid, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(written.size()) &&
         written == bytes;
}

// Runs the traced process from one system call to the next, passing on the
// signals it gets, until `reached` says it is where the test wants it;
// false when it ends first, or by the deadline.
bool run_until(pid_t pid, const std::function<bool()>& reached) {
  int deliver = 0;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr, ptrace_data(deliver)) != 0) return false;
    std::optional<int> status = next_stop(pid);
    if (!status || !WIFSTOPPED(*status)) return false;
    const int stop = WSTOPSIG(*status);
    const bool event = (*status >> 16) != 0;  // the interrupt's own stop
    deliver = stop == (SIGTRAP | 0x80) || event ? 0 : stop;
    if (stop == (SIGTRAP | 0x80) && reached()) return true;
  }
}

// The program's end is seen, its last line left open ("u := "), and the
// launcher writes its closing line end; a signal that comes just then, as
// that write begins, interrupts it: the line end is written all the same,
// and the launcher ends by the signal it was told to end by (not by the
// program's SIGKILL), the terminal put back.
TEST(Races, ASignalAsTheClosingLineEndIsWritten) {
  if (!can_trace()) GTEST_SKIP() << "this process may not trace its children here";
  support::TempFolder folder("cp852term");
  UserTerminal terminal(folder.path());
  ASSERT_TRUE(terminal.started());
  EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
  terminal.type("\r");
  EXPECT_SHOWN(terminal, "u := ");
  const pid_t launcher = terminal.pid(), program = terminal.program();
  ASSERT_GT(program, 0);

  ASSERT_EQ(::ptrace(PTRACE_SEIZE, launcher, nullptr, ptrace_data(PTRACE_O_TRACESYSGOOD)), 0);
  ASSERT_EQ(::ptrace(PTRACE_INTERRUPT, launcher, nullptr, nullptr), 0);
  ASSERT_TRUE(next_stop(launcher).has_value());
  ::kill(program, SIGKILL);
  ASSERT_TRUE(run_until(launcher, [&] { return writes(launcher, 1, "\r\n"); })) << "no closing line end";
  ::kill(launcher, SIGTERM);
  ::ptrace(PTRACE_DETACH, launcher, nullptr, nullptr);

  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
  EXPECT_EQ(ending(*status), killed_by(SIGTERM));
  // (Written in the user's modes, put back first: its \n becomes \r\n.)
  EXPECT_TRUE(terminal.shown().ends_with("u := \r\r\n")) << terminal.what_was_shown();
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
}

// A fault of the launcher's own (the kernel's SIGSEGV for a bad address)
// or its abort() (a failed check, an exception nobody catches): its last
// act puts the user's terminal back, and then the fault, which comes again,
// ends it by its default. The test makes the signal look as the kernel or
// abort() sends it (its siginfo, at the signal's delivery to the traced
// launcher), and then sends it again.
TEST(Races, AFaultOfTheLaunchersOwnPutsTheTerminalBack) {
  if (!can_trace()) GTEST_SKIP() << "this process may not trace its children here";
  for (int number : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(::strsignal(number));
    support::TempFolder folder("cp852term");
    UserTerminal terminal(folder.path());
    ASSERT_TRUE(terminal.started());
    EXPECT_SHOWN(terminal, " Nyomjon Enter -t ! ");
    const pid_t launcher = terminal.pid(), program = terminal.program();
    ASSERT_GT(program, 0);
    ASSERT_TRUE(raw(terminal.modes()));

    ASSERT_EQ(::ptrace(PTRACE_SEIZE, launcher, nullptr, nullptr), 0);
    ::kill(launcher, number);
    std::optional<int> stop = next_stop(launcher);
    ASSERT_TRUE(stop && WIFSTOPPED(*stop) && WSTOPSIG(*stop) == number) << "the signal does not stop the launcher";
    siginfo_t info{};
    ASSERT_EQ(::ptrace(PTRACE_GETSIGINFO, launcher, nullptr, &info), 0);
    if (number == SIGSEGV) {
      info.si_code = SEGV_MAPERR;
      info.si_addr = nullptr;
    } else {
      info.si_code = SI_TKILL;  // raised by the launcher itself
      info.si_pid = launcher;
    }
    ASSERT_EQ(::ptrace(PTRACE_SETSIGINFO, launcher, nullptr, &info), 0);
    ::ptrace(PTRACE_DETACH, launcher, nullptr, ptrace_data(number));
    ASSERT_TRUE(becomes([&] { return same_modes(terminal.modes(), terminal.modes_before()); }))
        << "the terminal is left raw";

    ::kill(launcher, number);  // the fault again
    std::optional<int> status = terminal.wait_end();
    ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
    EXPECT_EQ(ending(*status), killed_by(number));
    EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
    EXPECT_TRUE(becomes([&] { return gone(program); })) << "the program goes on without its terminal";
  }
}

// A program of the test's own in sqmult's place: it shows its prompt,
// closes its terminal (which the launcher sees as the program's end), waits
// until the test lets it go, and exits with 3.
constexpr const char* lingering_program = R"(#!/bin/sh
go="${0%/*}/go"
printf 'u := '
exec 0</dev/null 1>/dev/null 2>&1
read line < "$go"
exit 3
)";

// Between the program's end and its reaping the launcher waits for it; a
// signal that interrupts that wait keeps the program's own status: a new
// window size, and a stop (kill -TSTP) with fg after it, the terminal in
// the user's modes meanwhile.
TEST(Races, ASignalWhileTheLauncherWaitsForTheEndedProgram) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  struct Case {
    const char* what;
    std::function<void(Shell&, pid_t launcher)> interrupt;
  };
  const Case cases[] = {
      {"a new window size",
       [](Shell& shell, pid_t launcher) {
         shell.resize({30, 100, 0, 0});
         EXPECT_TRUE(becomes([&] { return !pending(launcher, SIGWINCH); }));
       }},
      {"kill -TSTP, then fg",
       [](Shell& shell, pid_t launcher) {
         ::kill(launcher, SIGTSTP);
         EXPECT_SHOWN(shell, "Stopped");
         ASSERT_TRUE(becomes([&] { return stopped(launcher); })) << "the launcher does not stop";
         EXPECT_TRUE(same_modes(shell.modes(), shell.modes_before())) << "the terminal is not in the user's modes";
         ASSERT_TRUE(shell.run("fg"));
         EXPECT_TRUE(becomes([&] { return raw(shell.modes()); })) << "no raw mode after fg";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation installation;
    installation.program_script(lingering_program);
    const fs::path go = installation.program().parent_path() / "go";
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    support::TempFolder folder("cp852term");
    Shell shell(folder.path());
    ASSERT_TRUE(shell.started());
    ASSERT_TRUE(shell.run(launcher_word(installation.launcher()) + " sqmult"));
    EXPECT_SHOWN(shell, "u := ");
    const pid_t launcher = shell.launcher();
    ASSERT_GT(launcher, 0);
    ASSERT_TRUE(becomes([&] { return waits_in(launcher, SYS_wait4); })) << "the launcher does not wait";

    c.interrupt(shell, launcher);
    ASSERT_TRUE(becomes([&] { return waits_in(launcher, SYS_wait4); })) << "the launcher waits no more";
    EXPECT_FALSE(gone(launcher));
    const int let_go = ::open(go.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(let_go, 0);
    ASSERT_EQ(::write(let_go, "go\n", 3), 3);
    ::close(let_go);

    EXPECT_EQ(shell.last_status(), 3) << shell.what_was_shown();
    EXPECT_TRUE(same_modes(shell.modes(), shell.modes_before()));
  }
}

}  // namespace
