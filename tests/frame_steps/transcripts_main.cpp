// The frame-steps fixtures of every program: tests/transcripts/frame_steps/<program>/.
#include <gtest/gtest.h>

#include "transcript.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (const char* name : {"sqmult", "remdiv", "gcdeq", "crtmul", "trialdiv"})
    transcript::register_transcripts({name, FRAME_STEPS_PATH}, std::string(FRAME_STEPS_FIXTURES) + "/" + name);
  return RUN_ALL_TESTS();
}
