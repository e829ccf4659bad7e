/*
 * Runs small routines as whole programs in memory and checks the exit code, console bytes and
 * error text of normal ends, failures, immediate ends and exhausted input. A test hands the typed
 * bytes and a routine to run_on or run_in_memory and compares the returned Outcome. Tests with a
 * report file also pass an opener. open_in_memory leaves its own descriptor in opened_report,
 * which the test reads and closes after the run, before another run overwrites it.
 */
#include "frame/dialogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/in_memory_run.h"
#include "tests/support/sample_texts.h"

namespace frame {
namespace {

using testing::Outcome;
using testing::read_all;
using testing::sample_texts;

// Runs `routine` as a whole program run on the typed bytes.
Outcome run_on(const std::string& typed, void (*routine)(Run&), std::string_view argv0 = "/usr/bin/sqmult") {
  return testing::run_in_memory(sample_texts, routine, typed, argv0);
}

TEST(RunProgram, EveryEndingGivesItsExitCode) {
  Outcome normal = run_on("", [](frame::Run& run) { say(run.console, "done"_t); });
  EXPECT_EQ(normal.exit_code, 0);
  EXPECT_EQ(normal.console, "done\r\n");
  EXPECT_EQ(normal.error, "");

  // The letter in "12a" makes numeric_answer end the run. The prompt before it has no line end, so
  // it shows whether pending console text still comes out.
  Outcome failed = run_on("12a\n", [](frame::Run& run) {
    put(run.console, "u := "_t);
    numeric_answer(run);
  });
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_EQ(failed.console, "u := ") << "the console is flushed before the error report";
  // Only the start and end are compared, because the code address between them depends on the
  // build.
  EXPECT_TRUE(failed.error.starts_with("Exception IOError in module sqmult at ")) << failed.error;
  EXPECT_TRUE(failed.error.ends_with(".\r\nInvalid numeric input.\r\n\r\n")) << failed.error;

  Outcome ended = run_on("", [](frame::Run& run) {
    say(run.console, " túl sok lépés"_t);
    throw ImmediateEnd{0};
  });
  EXPECT_EQ(ended.exit_code, 0);
  // The console gets one byte for each accented letter, A3 for ú and 82 for é, not the UTF-8 of
  // the source text.
  EXPECT_EQ(ended.console, std::string(" t\xA3l sok l\x82p\x82s\r\n"));
}

TEST(RunProgram, ModuleIsTheFileNameItWasStartedBy) {
  auto routine = [](frame::Run& run) {
    fail(ErrorKind::float_overflow, "Floating point overflow");
    (void)run;
  };
  EXPECT_TRUE(
      run_on("", routine, "./build/bin/remdiv").error.starts_with("Exception FloatOverflow in module remdiv at "));
  // An empty argv0 holds no file name, and the module is then expected to be "sample".
  EXPECT_TRUE(run_on("", routine, "").error.starts_with("Exception FloatOverflow in module sample at "));
}

TEST(Answers, ARepeatedQuestionAtTheEndOfInputEndsTheRun) {
  Outcome o = run_on("-1\n", [](frame::Run& run) {
    std::int64_t k = ask_number(run, "k := "_t);
    while (k < 0) k = again(run, ask_number(run, "k again := "_t));
  });
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.console, "k := k again := ") << "the repeated prompt is written before the run ends";
  EXPECT_TRUE(o.error.ends_with(".\r\nRead beyond end of file.\r\n\r\n")) << o.error;

  // The 3 has no line end, only the byte 1A, which counts as the end of input; the loop then stops
  // because 3 is not negative.
  Outcome answered = run_on("-1\n3\x1A", [](frame::Run& run) {
    std::int64_t k = ask_number(run, "k := "_t);
    while (k < 0) k = again(run, ask_number(run, "k again := "_t));
    say(run.console, k);
  });
  EXPECT_EQ(answered.exit_code, 0) << "an answer ended by the end of input counts";
  EXPECT_EQ(answered.console, "k := k again := 3\r\n");
}

// A choice and the line after it, as the program sees them.
void choice_then_line(Run& run) {
  int c = choice_answer(run);
  // Names a line-end character and shows a blank in place of anything not above a space, so a bare
  // LF prints as "LF ".
  say(run.console, c == '\n' ? "LF"_t : c == '\r' ? "CR"_t : ""_t, single(c > ' ' ? static_cast<char>(c) : ' '));
  say(run.console, typed(text_answer(run, no_limit)));
}

TEST(Answers, EnterAloneIsOneChoiceWhateverTheLineEnd) {
  struct Case {
    const char* typed;
    const char* seen;
  };
  // In the first case " rest" must be dropped with the choice's line, or text_answer would return
  // it instead of "next". After a CR the LF must go too, or the next answer would be empty.
  for (Case c : {Case{"e rest\nnext\n", "e\r\nnext\r\n"}, Case{"\nnext\n", "LF \r\nnext\r\n"},
                 Case{"\r\nnext\r\n", "CR \r\nnext\r\n"}, Case{"d\r\nnext\r\n", "d\r\nnext\r\n"}})
    EXPECT_EQ(run_on(c.typed, choice_then_line).console, c.seen) << c.typed;
}

int opened_report = -1;
// Keeps the file for the test to read; the run closes its own descriptor.
int open_in_memory(const char*) {
  opened_report = testing::memory_file("");
  return ::dup(opened_report);
}
int refuse_access(const char*) {
  // The run takes the reason for the refusal from errno; EACCES becomes "File access denied".
  errno = EACCES;
  return -1;
}

void name_and_line(frame::Run& run) {
  if (report_question(run)) say(run.report, "body"_t);
  run.report.close();
}

// The same output on both channels, and the report's own lines, with the
// report open and with no report: the console is the same either way.
void both_channels(frame::Run& run) {
  // The result is ignored on purpose: the calls below must work with or without a report.
  report_question(run);
  say_both(run, "same "_t, 12, " é"_t);
  put_both(run, "open "_t);
  block_on_both(run, [](Channel& ch) { say(ch, "line"_t); });
  const int rows[] = {1, 2};
  rows_on_both(run, rows, [](Channel& ch, int row) { say(ch, "row "_t, row); });
  say_report(run, "report only"_t);
  on_report(run, [](Channel& rep) { say(rep, "also report only"_t); });
  run.report.close();
}

TEST(WrittenOnce, BothChannelsWhileTheReportIsOpenAndTheConsoleAlone) {
  const std::string console_lines = std::string("same 12 \x82\r\nopen line\r\nrow 1\r\nrow 2\r\n");
  for (bool named : {true, false}) {
    // Clears the descriptor left by the named round, so that -1 after the nameless round proves
    // the opener was not called.
    opened_report = -1;
    Outcome o =
        testing::run_in_memory(sample_texts, both_channels, named ? "r.txt\n\n" : "\n", "sample", open_in_memory);
    EXPECT_EQ(o.exit_code, 0);
    // Only the end is compared, since the report questions come first on the console.
    EXPECT_TRUE(o.console.ends_with(console_lines)) << named << ": " << o.console;
    if (named) {
      std::string report = read_all(opened_report);
      EXPECT_TRUE(
          report.ends_with("same 12 \xE9\r\nopen line\r\nrow 1\r\nrow 2\r\nreport only\r\nalso report only\r\n"))
          << report;
      ::close(opened_report);
    } else {
      EXPECT_EQ(opened_report, -1) << "no report is made without a name";
    }
  }
}

TEST(RunProgram, ReportsOpenThroughTheGivenOpener) {
  // The path is just text here: both openers ignore their argument, so no such file is touched.
  const std::string typed = "/etc/passwd\nremark\n";
  EXPECT_EQ(testing::run_in_memory(sample_texts, name_and_line, typed, "sample", open_in_memory).exit_code, 0);
  std::string report = read_all(opened_report);
  EXPECT_TRUE(report.starts_with(" filen\xE9v: /etc/passwd\r\n")) << report.substr(0, 40);
  EXPECT_TRUE(report.ends_with("body\r\n"));
  ::close(opened_report);

  Outcome refused = testing::run_in_memory(sample_texts, name_and_line, typed, "sample", refuse_access);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_TRUE(refused.error.ends_with(".\r\nFile access denied.\r\n\r\n"));
}

}  // namespace
}  // namespace frame
