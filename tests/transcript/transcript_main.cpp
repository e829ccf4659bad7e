// One test executable per program: every fixture in the program's folder
// becomes a test named <program>.<fixture>.
#include <gtest/gtest.h>

#include "transcript.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  transcript::register_transcripts({TRANSCRIPT_PROGRAM_NAME, TRANSCRIPT_PROGRAM_PATH}, TRANSCRIPT_FIXTURE_DIR);
  return RUN_ALL_TESTS();
}
