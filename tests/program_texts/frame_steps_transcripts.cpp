// The frame-steps fixtures of every program: tests/transcripts/frame_steps/<program>/.
#include <gtest/gtest.h>

#include <string>

#include "generated/program_list.h"
#include "tests/support/limits.h"
#include "tests/transcript_harness/transcript.h"

int main(int argc, char** argv) {
  // The memory limit is counted from the data the process holds at this call, so it comes before
  // gtest and the fixtures take more.
  support::limit_what_a_test_takes();
  testing::InitGoogleTest(&argc, argv);
  // Parsed after InitGoogleTest has removed its own flags from argv.
  const transcript::Options options = transcript::parse_options(argc, argv);
  const std::string fixtures = options.fixtures.empty() ? FRAME_STEPS_FIXTURES : options.fixtures;
  for (std::string_view name : project::programs)
    transcript::register_transcripts(transcript::as_told({std::string(name), FRAME_STEPS_PATH}, options),
                                     fixtures + "/" + std::string(name));
  return RUN_ALL_TESTS();
}
