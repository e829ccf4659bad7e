// One test executable per program: every fixture in the program's folder
// becomes a test named <program>.<fixture>.
#include <gtest/gtest.h>

#include "tests/support/limits.h"
#include "tests/transcript_harness/transcript.h"

int main(int argc, char** argv) {
  support::limit_what_a_test_takes();
  testing::InitGoogleTest(&argc, argv);
  const transcript::Options options = transcript::parse_options(argc, argv);
  transcript::register_transcripts(transcript::as_told({TRANSCRIPT_PROGRAM_NAME, TRANSCRIPT_PROGRAM_PATH}, options),
                                   options.fixtures.empty() ? TRANSCRIPT_FIXTURE_DIR : options.fixtures);
  return RUN_ALL_TESTS();
}
