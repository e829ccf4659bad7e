// The transcript harness's own parsing, conversion and reporting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/transcript_harness/fixture.h"
#include "tests/transcript_harness/transcript.h"

namespace transcript {
namespace {

// The name given here opens the expected error messages, so changing it means changing each
// "t.transcript:" in this file.
Fixture parse(const std::string& text) { return parse_fixture(text, "t.transcript"); }

// The console bytes of a fixture whose console section is `body`.
std::string console_of(const std::string& body) {
  return parse("=== run sqmult\n=== console\n" + body + "=== exit 0\n").console.bytes;
}

// Each row is a body and its console bytes. In the second backslash row the parser sees two
// backslashes and then x41: the pair becomes one backslash and x41 stays text. Two lines that end
// in "\c" join, so "u := " and "k := " give "u := k := ".
TEST(TranscriptFixture, BodyEscapesAndLineEnds) {
  struct Case {
    const char* body;
    std::string bytes;
  };
  // Two kinds of escapes meet in these literals: "\\x1A" is four characters for the parser to
  // convert, while "\x1A" is already the byte. A C++ hex escape takes in every hex digit after it,
  // so a letter from a to f cannot follow one directly.
  const Case cases[] = {
      {"", ""},
      {"\n", "\r\n"},
      {"a\\x1A-\n", "a\x1A-\r\n"},
      {"\\\\x41\n", "\\x41\r\n"},
      {"  \\ - egy\n", "  \\ - egy\r\n"},
      {"el\xC5\x91tte    \\  \n", "el\x8Btte    \\  \r\n"},
      {"vege\\\n", "vege\\\r\n"},
      {"prompt \\c\n", "prompt "},
      {"u := \\c\nk := \\c\n", "u := k := "},
      {"\\852{\xC3\xA9}\\1250{\xC3\xA9}\n", "\x82\xE9\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(console_of(c.body), c.bytes) << "body: " << c.body;
  // The last line of the file needs no LF to be a line.
  EXPECT_EQ(parse("=== run sqmult\n=== exit 0\n=== console\nlast").console.bytes, "last\r\n");
}

// One body is read twice so that only the line ends differ. Its first line is empty and gives a
// line end alone, and its last one ends in "\c" and gives none in either form.
TEST(TranscriptFixture, InputLineEndsAndCodePages) {
  const std::string body = "\n5\n\xC3\x81rv\xC3\xADz\n\\x1A\\c\n";
  EXPECT_EQ(parse("=== run sqmult\n=== input\n" + body + "=== exit 0\n").input, "\n5\n\xB5rv\xA1z\n\x1A");
  EXPECT_EQ(parse("=== run sqmult\n=== input crlf\n" + body + "=== exit 0\n").input, "\r\n5\r\n\xB5rv\xA1z\r\n\x1A");
  EXPECT_EQ(parse("=== run sqmult\n=== exit 0\n").input, "");
}

// Output that is no part of the dialogue (--help, --version) has the plain
// LF line ends of the platform.
TEST(TranscriptFixture, ArgumentsOfTheRunAndOutputWithLfLineEnds) {
  // "\c" drops a plain LF just as it drops CR LF, so the console bytes stop right after "end".
  Fixture fx = parse("=== run sqmult --help x\n=== console lf\nUsage:\nend\\c\n=== stderr lf\nno\n=== exit 0\n");
  EXPECT_EQ(fx.program, "sqmult");
  EXPECT_EQ(fx.arguments, (std::vector<std::string>{"--help", "x"}));
  EXPECT_EQ(fx.console.bytes, "Usage:\nend");
  EXPECT_EQ(fx.error.bytes, "no\n");
  EXPECT_TRUE(parse("=== run sqmult\n=== exit 0\n").arguments.empty());
}

// The letter C5 91 becomes F5 in the given file. In the report the same C3 A9 gives E9 as plain
// text and 82 inside "\852{...}", so one line can mix both code pages.
TEST(TranscriptFixture, ReportAndGivenSectionsAreCodePage1250) {
  Fixture fx = parse(
      "comment\n=== run sqmult\n=== given old.txt\n\xC5\x91\n=== report old.txt\n"
      "Megjegyz\xC3\xA9s:\\852{\xC3\xA9}\n=== report /dev/full\n=== folder sub/dir/\n=== exit 3\n");
  // ASSERT ends the test here when the section is missing, since indexing the empty vector below
  // would be undefined.
  ASSERT_EQ(fx.given.size(), 1u);
  EXPECT_EQ(fx.given[0].body.bytes, "\xF5\r\n");
  ASSERT_EQ(fx.reports.size(), 2u);
  EXPECT_EQ(fx.reports[0].path, "old.txt");
  EXPECT_EQ(fx.reports[0].body.bytes, "Megjegyz\xE9s:\x82\r\n");
  EXPECT_EQ(fx.reports[1].path, "");  // outside the run folder: not compared
  ASSERT_EQ(fx.folders.size(), 1u);
  // The trailing slash is dropped because run_transcript looks the path up among the names found
  // on disk, which have none.
  EXPECT_EQ(fx.folders[0].path, "sub/dir");
  EXPECT_EQ(fx.exit_code, 3);
}

// A report is made under the UTF-8 form of the name typed in CP852: a path
// stands as it is written, and only letters that can be typed are taken.
TEST(TranscriptFixture, PathsAreTheUtf8NamesOnDisk) {
  Fixture fx = parse("=== run sqmult\n=== report jegyz\xC5\x91k\xC3\xB6nyv.txt\n=== folder \xC3\xBAj/\n=== exit 0\n");
  ASSERT_EQ(fx.reports.size(), 1u);
  // The letter stays C5 91 and is not turned into its CP852 byte 8B: the code page only decides
  // whether the letter is allowed.
  EXPECT_EQ(fx.reports[0].path, "jegyz\xC5\x91k\xC3\xB6nyv.txt");
  ASSERT_EQ(fx.folders.size(), 1u);
  EXPECT_EQ(fx.folders[0].path, "\xC3\xBAj");
  try {
    // This call must throw. If it returns, the next line records the failure, as the catch block
    // alone would then check nothing.
    parse("=== run sqmult\n=== report \xE2\x82\xAC.txt\n=== exit 0\n");
    ADD_FAILURE() << "a path with a letter that code page 852 lacks was taken";
  } catch (const FixtureError& e) {
    EXPECT_NE(std::string(e.what()).find("t.transcript:2: the path: \"\xE2\x82\xAC\" has no byte in code page 852"),
              std::string::npos)
        << e.what();
  }
}

TEST(TranscriptFixture, WildcardMatchesAnyOneByte) {
  // The pattern is 8 bytes long: "at ", two wildcards, a dot, CR and LF. The outputs of 7 and 9
  // bytes fail because a wildcard stands for exactly one byte, and a missing CR is not forgiven
  // either.
  Fixture fx = parse("=== run sqmult\n=== stderr\nat \\?\\?.\n=== exit 1\n");
  EXPECT_TRUE(fx.error.matches("at 0A.\r\n"));
  EXPECT_TRUE(fx.error.matches("at ?\xFF.\r\n"));
  EXPECT_FALSE(fx.error.matches("at 0.\r\n"));
  EXPECT_FALSE(fx.error.matches("at 0AB.\r\n"));
  EXPECT_FALSE(fx.error.matches("at 0A.\n"));
}

TEST(TranscriptFixture, MalformedFixturesNameFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"just a comment\n", "t.transcript:1: no section headers"},
      {"=== console\n=== run sqmult\n=== exit 0\n", "t.transcript:1: the first section must be"},
      {"=== run sqmult\n=== output\n=== exit 0\n", "t.transcript:2: unknown section \"=== output\""},
      {"=== run sqmult\n=== console\nok\nat \\x1.\n=== exit 0\n", "t.transcript:4: \"\\x\" needs two hex digits"},
      {"=== run sqmult\n=== console\na\\cb\n=== exit 0\n", "t.transcript:3: \"\\c\" stands only at the end"},
      {"=== run sqmult\n=== console\n\\852 text\n=== exit 0\n", "t.transcript:3: \"\\852\" needs its text in braces"},
      {"=== run sqmult\n=== input\n\\?\n=== exit 0\n", "t.transcript:3: \"\\?\" matches output only"},
      {"=== run sqmult\n=== console\n\xE2\x82\xAC\n=== exit 0\n",
       "t.transcript:3: \"\xE2\x82\xAC\" has no byte in code page 852"},
      {"=== run sqmult\n=== console\nx\r\n=== exit 0\n", "t.transcript:3: a CR in the fixture"},
      {"=== run sqmult\n=== console\n", "t.transcript:2: no \"=== exit <code>\" section"},
      {"=== run sqmult\n=== exit 0\n\n", "t.transcript:3: \"=== exit\" has no body"},
      {"=== run sqmult\n=== exit 256\n", "t.transcript:2: the exit code must be"},
      {"=== run sqmult\n=== console\n=== console\n=== exit 0\n", "t.transcript:3: a second \"=== console\""},
      {"=== run sqmult\n=== input lf\n=== exit 0\n", "t.transcript:2: \"=== input\" takes no argument or \"crlf\""},
      {"=== run sqmult\n=== console crlf\n=== exit 0\n", "t.transcript:2: \"=== console\" takes no argument or \"lf\""},
      {"=== run sqmult  --help\n=== exit 0\n", "t.transcript:1: the program's arguments stand after one blank each"},
      {"=== run sqmult\n=== report /dev/full\nx\n=== exit 0\n", "t.transcript:2: a report outside the run folder"},
      {"=== run sqmult\n=== given ../x\n=== exit 0\n", "t.transcript:2: \"../x\" is not inside the run folder"},
      {"=== run sqmult\n=== report rep.txt \n=== exit 0\n", "t.transcript:2: \"=== report\" needs a path"},
  };
  for (const Case& c : cases) {
    try {
      parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const FixtureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// What the harness prints as the actual output reads back as those bytes.
TEST(TranscriptFixture, FixtureSyntaxOfOutputReadsBack) {
  // These bytes would be misread if printed plainly: a first line that looks like a header, text
  // that looks like escapes, a bare LF, a lone CR and a last line with no line end.
  const std::string bytes =
      "=== run x\r\n"
      "a\\x41 \\?\\\\ \\852{} \\c \\\r\n"
      "trailing blanks  \r\n"
      "bare LF\nstray CR\r here\r\n"
      "\x1A\x82\xFF\x8B end\\";
  std::string body = fixture_body(bytes, CodePage::cp852);
  EXPECT_EQ(console_of(body), bytes) << body;
  // The 300 repeats the default so that the line end can be given. With LF as the section's line
  // end, the CR of each CR LF must come out as an escape, since parse refuses a raw CR.
  std::string lf_body = fixture_body(bytes, CodePage::cp852, 300, "\n");
  EXPECT_EQ(parse("=== run sqmult\n=== console lf\n" + lf_body + "=== exit 0\n").console.bytes, bytes) << lf_body;
}

TEST(TranscriptReport, DiffMarksTheFirstDifferenceAndShowsLineEnds) {
  Fixture fx = parse("=== run sqmult\n=== console\none\ntwo \nthree\n=== exit 0\n");
  std::string text = describe_difference("console", CodePage::cp852, fx.console, "one\r\ntwo\nthree\r\n");
  EXPECT_NE(text.find("at byte 8 (line 2, byte 4 of the line)"), std::string::npos) << text;
  EXPECT_NE(text.find(">-     2        |two |⏎"), std::string::npos) << text;
  EXPECT_NE(text.find(" +           2  |two|␊"), std::string::npos) << text;
  EXPECT_NE(text.find("     3     3  |three|⏎"), std::string::npos) << text;
  // An LF without CR is not this section's line end, so it is written as "\x0A", and "\c" keeps
  // the parser from adding CR LF after it.
  EXPECT_NE(text.find("--8<--\none\ntwo\\x0A\\c\nthree\n--8<--\n"), std::string::npos) << text;
}

TEST(TranscriptRun, EveryFailingChannelIsReported) {
  Fixture fx = parse("=== run sqmult\n=== input\n\n12a\n=== console\nnot this\n=== report rep.txt\n=== exit 0\n");
  // The problems come in the order of run_transcript's checks: exit status, console, standard
  // error, then files. The indexes below rely on that order.
  std::vector<Problem> problems = run_transcript(fx, {"sqmult", SQMULT_PATH});
  std::string all;
  for (const Problem& p : problems) all += std::to_string(p.line) + ": " + p.message + "\n";
  ASSERT_EQ(problems.size(), 4u) << all;
  EXPECT_EQ(problems[0].line, 8);
  EXPECT_EQ(problems[0].message, "exit code: expected 0, got 1");
  EXPECT_EQ(problems[1].line, 5);
  EXPECT_NE(problems[1].message.find("console (standard output) differs"), std::string::npos);
  EXPECT_EQ(problems[2].line, 1);
  EXPECT_NE(problems[2].message.find("Exception IOError in module sqmult at "), std::string::npos);
  EXPECT_EQ(problems[3].line, 7);
  EXPECT_EQ(problems[3].message, "the report file \"rep.txt\" is not there after the run");
}

TEST(TranscriptRun, FileNotNamedByTheFixtureIsReported) {
  Fixture fx = parse("=== run sqmult\n=== input\n\n5\n13\n7\nrep.txt\n\n\n=== console\n=== exit 0\n");
  std::vector<Problem> problems = run_transcript(fx, {"sqmult", SQMULT_PATH});
  // The empty console section can bring a problem of its own, so the one about the file is
  // searched for and not expected at a fixed index.
  bool told = false;
  for (const Problem& p : problems)
    told = told || p.message.starts_with("the run made the file \"rep.txt\", which the fixture does not name");
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace transcript
