// cp852term under a real job-control shell, an interactive bash on the
// user's terminal: stopped and continued, started in the background, ended
// while it is stopped, interrupted inside a loop or a script.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cp852term/testing.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal.h"

namespace {

using namespace launcher_test;
using support::same_modes;

// Stopped from outside (kill -TSTP; Ctrl+Z is the programs' own key) and
// brought back with fg, the launcher gives the terminal back in the user's
// modes while it is stopped and takes raw mode again after: what is typed
// is echoed once, by the program's terminal, and Ctrl+D is the end of the
// input, not a lost terminal. The line being typed is shown again after
// each fg, as the program has it. A window size changed meanwhile reaches
// the program.
TEST(JobControl, StoppedAndContinuedTheLauncherTakesTheTerminalAgain) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  support::TempFolder folder("cp852term");
  Shell shell(folder.path());
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(shell.run(launch_command("sqmult"))) << shell.what_was_shown();
  EXPECT_SHOWN(shell, " Nyomjon Enter -t ! ");
  shell.type("\r");
  EXPECT_SHOWN(shell, "u := ");
  shell.type("12");
  EXPECT_SHOWN(shell, "12");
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
    EXPECT_SHOWN(shell, "\ru := 12");
    ASSERT_TRUE(becomes([&] { return raw(shell.modes()); })) << "no raw mode after fg";
    EXPECT_TRUE(becomes([&] {
      std::optional<winsize> now = window_of(program);
      return now && now->ws_row == size.ws_row && now->ws_col == size.ws_col;
    })) << "the program's terminal keeps its old size";
  }

  shell.type("3\r");
  EXPECT_SHOWN(shell, "k := ");
  EXPECT_TRUE(shell.shown().ends_with("sqmult\r\n\ru := 123\r\nk := ")) << "typed text echoed twice?\n"
                                                                       << shell.what_was_shown();
  answer_up_to_the_end(shell);
  // u = 123, the program's u[0] 123 mod 7 = 4: not 3, as the screen showed before the mend, nor 12's 5.
  EXPECT_NE(shell.shown().find("\r\n4^13 = 4 (mod 7) "), std::string::npos) << shell.what_was_shown();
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

// Stopped on the terminal (started with &, or stopped with kill -TSTP, and
// perhaps continued in the background with bg, where it stops again), the
// launcher is ended by the shell's kill %1 or kill -HUP %1 (the signal,
// then SIGCONT): it leaves the terminal to the shell, writes nothing (not
// even with stty tostop, which stops a job that writes), ends the program
// and ends by that signal.
TEST(JobControl, StoppedOnTheTerminalTheLauncherIsEndedByTheShellsKill) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  struct Case {
    const char* what;
    bool in_background;      // started with &, not stopped with kill -TSTP
    bool tostop;             // stty tostop first
    const char* after_stop;  // a command after the stop, or nullptr
    int signal;              // kill's
  };
  const Case cases[] = {
      {"started with &, kill %1", true, false, nullptr, SIGTERM},
      {"started with &, kill -HUP %1", true, false, nullptr, SIGHUP},
      {"kill -TSTP, kill %1", false, false, nullptr, SIGTERM},
      {"kill -TSTP, kill -HUP %1", false, false, nullptr, SIGHUP},
      {"stty tostop, kill -TSTP, kill %1", false, true, nullptr, SIGTERM},
      {"kill -TSTP, bg, kill %1", false, false, "bg", SIGTERM},
  };
  Subreaper reaper;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempFolder folder("cp852term");
    Shell shell(folder.path());
    ASSERT_TRUE(shell.started());
    termios modes = shell.modes_before();
    if (c.tostop) {
      ASSERT_TRUE(shell.run("stty tostop"));
      modes.c_lflag |= TOSTOP;
    }
    ASSERT_TRUE(shell.run(launch_command("sqmult") + (c.in_background ? " &" : "")));
    const pid_t launcher = shell.launcher();
    ASSERT_GT(launcher, 0);
    pid_t program = -1;
    if (!c.in_background) {
      EXPECT_SHOWN(shell, " Nyomjon Enter -t ! ");
      program = child_of(launcher);
      ::kill(launcher, SIGTSTP);
      EXPECT_SHOWN(shell, "Stopped");
    }
    if (c.after_stop) {
      ASSERT_TRUE(shell.run(c.after_stop));
    }
    ASSERT_TRUE(becomes([&] { return stopped(launcher); })) << "the launcher does not stop\n" << shell.what_was_shown();

    // (The shell's wait would not tell: for a job it has seen stopped, it
    // may answer at once with the stop's status.)
    const std::string kill = c.signal == SIGTERM ? "kill %1" : "kill -HUP %1";
    ASSERT_TRUE(shell.run(kill));
    ASSERT_TRUE(becomes([&] { return gone(launcher); })) << "the launcher goes on\n" << shell.what_was_shown();
    ASSERT_TRUE(shell.run("jobs"));
    ASSERT_TRUE(shell.wait_for(Shell::prompt));
    // The shell's notice of the job's end: the signal's name, as for a job
    // that the signal ended, not "Exit 143".
    const std::string after = shell.shown().substr(shell.shown().rfind(kill));
    EXPECT_NE(after.find(std::string("  ") + ::strsignal(c.signal) + " "), std::string::npos)
        << "not ended by the signal\n" << after;
    EXPECT_TRUE(gone(launcher));
    EXPECT_TRUE(same_modes(shell.modes(), modes)) << "the terminal is not in the user's modes";
    if (program > 0) {
      EXPECT_FALSE(reaper.left_behind(program)) << "the launcher left the program behind";
    }
  }
}

// One Ctrl+C ends the job that runs the launcher, as it ends one that runs
// the program alone: a loop of three runs stops at the first, a script does
// not go on after it. So with the output in a file, where the user's
// terminal keeps its modes and its own Ctrl+C.
TEST(JobControl, OneCtrlCEndsALoopOrAScriptOfRuns) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  const std::string launcher = launcher_word();
  const std::pair<const char*, std::string> jobs[] = {
      {"a loop", "for i in 1 2 3; do " + launcher + " sqmult; done"},
      {"a script", "bash -c '\"$0\" sqmult; echo next' " + launcher},
      {"a loop, the output in a file", "for i in 1 2 3; do " + launcher + " sqmult > out.txt; done"},
  };
  for (const auto& [what, command] : jobs) {
    SCOPED_TRACE(what);
    support::TempFolder folder("cp852term");
    Shell shell(folder.path());
    ASSERT_TRUE(shell.started());
    ASSERT_TRUE(shell.run(command));
    ASSERT_TRUE(shell.wait_for(command + "\r\n"));
    const std::size_t started = shell.shown().size();
    if (command.find("out.txt") == std::string::npos) {
      EXPECT_SHOWN(shell, " Nyomjon Enter -t ! ");
    } else {
      ASSERT_TRUE(becomes([&] {
        const pid_t launcher = shell.launcher();
        return launcher > 0 && child_of(launcher) > 0;
      })) << "nothing runs";
    }
    shell.type("\x03");
    EXPECT_EQ(shell.last_status(), 128 + SIGINT) << "the job goes on?\n" << shell.what_was_shown();
    EXPECT_EQ(shell.shown().find("next", started), std::string::npos) << shell.what_was_shown();
    EXPECT_TRUE(same_modes(shell.modes(), shell.modes_before()));
  }
}

}  // namespace
