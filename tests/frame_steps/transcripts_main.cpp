// The frame-steps fixtures of every program: tests/transcripts/frame_steps/<program>/.
#include <gtest/gtest.h>

#include <string>

#include "program_list.h"
#include "transcript.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (std::string_view name : project::programs)
    transcript::register_transcripts({std::string(name), FRAME_STEPS_PATH},
                                     std::string(FRAME_STEPS_FIXTURES) + "/" + std::string(name));
  return RUN_ALL_TESTS();
}
