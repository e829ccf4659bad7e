#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "numbers/failure.h"
#include "platform/platform.h"

namespace platform {
namespace {

using numbers::ErrorKind;
using numbers::FailingPoint;
using numbers::Failure;

[[gnu::noinline]] FailingPoint point_of_failure(int which) {
  try {
    if (which == 0) numbers::fail(ErrorKind::io, "first place");
    numbers::fail(ErrorKind::io, "second place");
  } catch (const Failure& f) {
    return f.point;
  }
  return {};
}

// A failing point has one code address, another point another one.
TEST(CodeAddress, NamesTheFailingPoint) {
  EXPECT_EQ(code_address(point_of_failure(0)), code_address(point_of_failure(0)));
  EXPECT_NE(code_address(point_of_failure(0)), code_address(point_of_failure(1)));
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// An offset into the program's image, not where the image happens to be
// loaded (randomised at every start): a place within the executable.
TEST(CodeAddress, IsAnOffsetIntoTheProgramsImage) {
  const std::uintmax_t size = std::filesystem::file_size("/proc/self/exe");
  EXPECT_LT(code_address(point_of_failure(0)), size);
  EXPECT_GT(code_address(point_of_failure(0)), 0u);
}
#endif

// Where there is no code address (WebAssembly), the place of the call in
// the sources numbers the failing point: the same file name and line give
// the same number wherever the sources are built, in any folder and with
// either separator, and another line or file another one.
TEST(CodeAddress, PlaceInTheSourcesGivesAStableNumber) {
  const std::uint32_t checked_17 = source_point_address("checked.h", 17);
  EXPECT_EQ(checked_17, 0x5D169FF1u) << "nothing of the build enters the number";
  EXPECT_EQ(source_point_address("/home/student/src/frame/checked.h", 17), checked_17);
  EXPECT_EQ(source_point_address("C:\\src\\frame\\checked.h", 17), checked_17);
  EXPECT_NE(source_point_address("checked.h", 18), checked_17);
  EXPECT_NE(source_point_address("checked.h", 17 + 256), checked_17) << "every bit of the line counts";
  EXPECT_NE(source_point_address("input.cpp", 17), checked_17);
}

}  // namespace
}  // namespace platform
