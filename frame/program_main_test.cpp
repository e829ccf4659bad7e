/*
 * Checks how arguments are sorted into requests and that the main routine acts on the result. The
 * first test calls the sorting alone; the others run the whole routine on memory files through one
 * helper and compare the exit code, texts and input position it brings back. A shared flag,
 * cleared before each run and set by the test's routine, tells whether the dialogue was entered.
 */
#include "frame/program_main.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/in_memory_run.h"
#include "tests/support/sample_texts.h"

namespace frame {
namespace {

using testing::memory_file;
using testing::read_all;
using testing::sample_texts;

TEST(CommandLine, OnlyHelpAndVersionAreAskedForTheFirstOfThemWins) {
  struct Case {
    std::vector<const char*> arguments;
    Request asked;
  };
  // Only exact, case-sensitive matches count. An unknown word such as "extra" is passed over,
  // while "--" stops the scan before the "--help" behind it.
  const Case cases[] = {
      {{}, Request::dialogue},
      {{"--help"}, Request::help},
      {{"--version"}, Request::version},
      {{"--version", "--help"}, Request::version},
      {{"--help", "--version"}, Request::help},
      {{"extra", "--help"}, Request::help},
      {{"--", "--help"}, Request::dialogue},
      {{"-h"}, Request::dialogue},
      {{"--HELP"}, Request::dialogue},
      {{"--help=x"}, Request::dialogue},
      {{"--hel"}, Request::dialogue},
      {{"-"}, Request::dialogue},
      {{""}, Request::dialogue},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* a : c.arguments) shown += std::string(" '") + a + "'";
    EXPECT_EQ(requested(c.arguments), c.asked) << shown;
  }
}

bool dialogue_ran = false;
void dialogue(Run& run) {
  dialogue_ran = true;
  say(run.console, "dialogue"_t);
}

struct Ended {
  int exit_code;
  std::string output, error;
  off_t input_read;
};

// Takes ownership of a descriptor passed as output: it is closed here with the others, and its
// contents are not read back, so the returned output is empty.
Ended start(std::vector<const char*> argv, int output = -1) {
  int in = memory_file("5\n"), out = output >= 0 ? output : memory_file(""), err = memory_file("");
  dialogue_ran = false;
  int code =
      program_main(sample_texts, dialogue, static_cast<int>(argv.size()), argv.data(), Descriptors{in, out, err});
  // Seeking by 0 from the current position moves nothing and yields the input's offset, which
  // stays 0 if no byte was read.
  Ended ended{code, output >= 0 ? "" : read_all(out), read_all(err), ::lseek(in, 0, SEEK_CUR)};
  for (int fd : {in, out, err}) ::close(fd);
  return ended;
}

TEST(CommandLine, HelpAndVersionAreAllThatRuns) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    Ended ended = start({"/usr/bin/sqmult", option});
    EXPECT_EQ(ended.exit_code, 0);
    EXPECT_FALSE(dialogue_ran);
    EXPECT_EQ(ended.output, std::string_view(option) == "--help" ? usage(sample_texts) : version(sample_texts));
    EXPECT_EQ(ended.error, "");
    EXPECT_EQ(ended.input_read, 0) << "nothing is read";
  }
  // The last, empty list gives argc 0, so the run must manage without a program name.
  for (std::vector<const char*> argv :
       {std::vector<const char*>{"sqmult"}, {"sqmult", "extra"}, {"sqmult", "-h"}, {"sqmult", "--", "--help"}, {}}) {
    Ended ended = start(argv);
    EXPECT_TRUE(dialogue_ran) << argv.size();
    EXPECT_EQ(ended.output, "dialogue\r\n");
  }
}

// A help that cannot be written is no success: exit code 1 and the reason.
TEST(CommandLine, HelpThatCannotBeWrittenFails) {
  // On Linux this device opens normally but refuses each write with ENOSPC.
  int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  Ended ended = start({"sqmult", "--help"}, full);
  EXPECT_EQ(ended.exit_code, 1);
  // The message starts with the name from the texts, "sample", not with argv[0], "sqmult".
  EXPECT_EQ(ended.error, "sample: write error: " + std::string(std::strerror(ENOSPC)) + "\n");
}

}  // namespace
}  // namespace frame
