// The main of the test programs: GoogleTest's own, once the limits of what
// a test may take are set (tests/support/limits.h).
#include <gtest/gtest.h>

#include "tests/support/limits.h"

int main(int argc, char** argv) {
  support::limit_what_a_test_takes();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
