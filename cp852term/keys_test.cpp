// cp852term whose output is not a terminal but whose input is: sqmult >
// out.txt and sqmult | tee at a UTF-8 terminal, typed in an interactive
// bash. The output is the program's own bytes; the keys typed reach it in
// code page 852; the terminal keeps its own modes.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cp852term/testing.h"
#include "tests/support/code_pages.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/transcript_harness/fixture.h"

namespace {

using namespace launcher_test;
using support::cp1250;
using support::cp852;
using support::read_file;
using support::same_modes;

// The lines typed, one by one, at the terminal's own line editing.
void type_lines(Shell& shell, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) shell.type(line + "\r");
}

TEST(Keys, TypedKeysReachTheProgramInCp852WhateverTheOutput) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  const std::vector<std::string> lines = {"", "5", "13", "7", "ő4.txt", "tűrő ő", ""};
  std::string typed_cp852;
  for (const std::string& line : lines) typed_cp852 += cp852(line) + "\n";
  const Outcome direct = run_plain(SQMULT_PATH, {"sqmult"}, typed_cp852);

  for (const char* output : {"> out.txt", "| tee out.txt"}) {
    SCOPED_TRACE(output);
    support::TempFolder folder("cp852term");
    Shell shell(folder.path());
    ASSERT_TRUE(shell.started());
    ASSERT_TRUE(shell.run(launch_command("sqmult") + " " + output));
    ASSERT_TRUE(becomes([&] {
      const pid_t launcher = shell.launcher();
      return launcher > 0 && child_of(launcher) > 0;
    })) << shell.what_was_shown();
    EXPECT_FALSE(raw(shell.modes())) << "the terminal is not in its own modes";
    type_lines(shell, lines);
    EXPECT_EQ(shell.last_status(), 0) << shell.what_was_shown();

    EXPECT_EQ(read_file(folder.path() / "out.txt"), direct.out) << "not the program's own bytes";
    // The report is made under the name typed, in UTF-8, and the remark is
    // its code page 1250 letters.
    const std::string report = read_file(folder.path() / "ő4.txt");
    EXPECT_NE(report.find(cp1250("Megjegyzés:tűrő ő\r\n")), std::string::npos)
        << transcript::fixture_body(report, transcript::CodePage::cp1250);
    EXPECT_TRUE(same_modes(shell.modes(), shell.modes_before()));
  }
}

// Ctrl+D ends the program's input, which ends the run as the same input
// ends the program alone; the launcher told to end (by the shell, or the
// terminal hung up) ends the program and ends by that signal; the program
// ended by a signal ends the launcher by the same signal.
TEST(Keys, EveryEndIsTheLaunchers) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash";
  const Outcome direct = run_plain(SQMULT_PATH, {"sqmult"}, "\n5\n");
  ASSERT_TRUE(WIFEXITED(direct.status));
  struct Ending {
    int number;  // the signal sent, or 0 for Ctrl+D
    bool to_the_program;
    std::string ends;
  };
  const Ending endings[] = {
      {0, false, "exit " + std::to_string(WEXITSTATUS(direct.status))},
      {SIGTERM, false, killed_by(SIGTERM)},
      {SIGHUP, false, killed_by(SIGHUP)},
      {SIGKILL, true, "the program " + killed_by(SIGKILL)},
  };
  Subreaper reaper;
  for (const auto& [number, to_the_program, ends] : endings) {
    SCOPED_TRACE(ends);
    support::TempFolder folder("cp852term");
    Shell shell(folder.path());
    ASSERT_TRUE(shell.started());
    ASSERT_TRUE(shell.run(launch_command("sqmult") + " > out.txt; echo \"ended $?\""));
    pid_t launcher = -1, program = -1;
    ASSERT_TRUE(becomes([&] {
      launcher = shell.launcher();
      return launcher > 0 && (program = child_of(launcher)) > 0;
    }));
    type_lines(shell, {"", "5"});
    if (number == 0) {
      shell.type("\x04");
    } else {
      ::kill(to_the_program ? program : launcher, number);
    }
    const int code = number == 0 ? WEXITSTATUS(direct.status) : 128 + number;
    EXPECT_SHOWN(shell, "\r\nended " + std::to_string(code) + "\r\n");
    EXPECT_TRUE(gone(launcher));
    EXPECT_FALSE(reaper.left_behind(program)) << "the launcher left the program behind";
    if (number != 0) {
      EXPECT_NE(shell.shown().find(::strsignal(number)), std::string::npos) << shell.what_was_shown();
    }
    EXPECT_TRUE(same_modes(shell.modes(), shell.modes_before()));
  }
}

}  // namespace
