#include "numbers/failure.h"

#include <gtest/gtest.h>

#include <string_view>

namespace numbers {
namespace {

[[gnu::noinline]] Failure failure_at(int which) {
  try {
    if (which == 0) fail(ErrorKind::float_overflow, float_overflow);
    fail(ErrorKind::io, "second place");
  } catch (const Failure& f) {
    return f;
  }
  return {};
}

// The failure carries its kind, its message and where it was raised: the
// call's place in the sources and, where code has addresses, its return
// address, the same for the same call and another for another one.
TEST(Failure, CarriesItsKindMessageAndPoint) {
  const Failure first = failure_at(0), again = failure_at(0), second = failure_at(1);
  EXPECT_EQ(first.kind, ErrorKind::float_overflow);
  EXPECT_EQ(first.message, "Floating point overflow");
  EXPECT_TRUE(std::string_view(first.point.file).ends_with("failure_test.cpp")) << first.point.file;
  EXPECT_EQ(second.point.line, first.point.line + 1);
  EXPECT_EQ(again.point.line, first.point.line);
#if defined(__wasm__)
  EXPECT_EQ(first.point.return_address, nullptr);
#else
  EXPECT_EQ(again.point.return_address, first.point.return_address);
  EXPECT_NE(second.point.return_address, first.point.return_address);
#endif
}

TEST(Failure, KindsHaveTheReportsWords) {
  EXPECT_EQ(kind_name(ErrorKind::io), "IOError");
  EXPECT_EQ(kind_name(ErrorKind::int_div_by_zero), "IntDivByZero");
  EXPECT_EQ(kind_name(ErrorKind::float_overflow), "FloatOverflow");
  EXPECT_EQ(kind_name(ErrorKind::float_div_by_zero), "FloatDivByZero");
  EXPECT_EQ(kind_name(ErrorKind::float_invalid), "FloatInvalid");
}

}  // namespace
}  // namespace numbers
