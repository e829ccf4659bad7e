// The frame-steps fixtures of every program: tests/transcripts/frame_steps/<program>/.
#include <gtest/gtest.h>

#include "transcript.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest must run first: it takes gtest's own flags out of argv, so parse_options sees
  // what remains.
  const transcript::Options options = transcript::parse_options(argc, argv);
  const std::string fixtures = options.fixtures.empty() ? FRAME_STEPS_FIXTURES : options.fixtures;
  // Registered before RUN_ALL_TESTS, which runs the tests known by then.
  for (const char* name : {"sqmult", "remdiv", "gcdeq", "crtmul", "trialdiv"})
    transcript::register_transcripts(transcript::as_told({name, FRAME_STEPS_PATH}, options), fixtures + "/" + name);
  return RUN_ALL_TESTS();
}
