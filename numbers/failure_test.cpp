#include "numbers/failure.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace numbers {
namespace {

[[gnu::noinline]] std::uint32_t address_of_failure(int which) {
  try {
    if (which == 0) fail(ErrorKind::io, "first place");
    fail(ErrorKind::io, "second place");
  } catch (const Failure& f) {
    return f.address;
  }
  return 0;
}

TEST(Failure, CodeAddressNamesTheFailingPoint) {
  EXPECT_EQ(address_of_failure(0), address_of_failure(0));
  EXPECT_NE(address_of_failure(0), address_of_failure(1));
}

// Where there is no code address (WebAssembly), the place of the call in
// the sources numbers the failing point: the same file name and line give
// the same number wherever the sources are built, in any folder and with
// either separator, and another line or file another one.
TEST(Failure, PlaceInTheSourcesGivesAStableNumber) {
  const std::uint32_t checked_17 = source_point_address("checked.h", 17);
  EXPECT_EQ(checked_17, 0x5D169FF1u) << "nothing of the build enters the number";
  EXPECT_EQ(source_point_address("/home/student/src/frame/checked.h", 17), checked_17);
  EXPECT_EQ(source_point_address("C:\\src\\frame\\checked.h", 17), checked_17);
  EXPECT_NE(source_point_address("checked.h", 18), checked_17);
  EXPECT_NE(source_point_address("checked.h", 17 + 256), checked_17) << "every bit of the line counts";
  EXPECT_NE(source_point_address("input.cpp", 17), checked_17);
}

}  // namespace
}  // namespace numbers
