/*
 * Checks what the checked operations return for operands they accept and which error ends the run
 * for the others. Tables of cases feed the integer and floating-point functions, and failure_of
 * turns a failing call into text holding the error kind and message, which is compared whole. The
 * extreme operands are namespace constants, so lambdas without captures can use them.
 */
#include "numbers/checked.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/failure_of.h"

namespace numbers {
namespace {

constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
const Extended inf = std::numeric_limits<double>::infinity();
const Extended nan = std::numeric_limits<double>::quiet_NaN();
// The largest finite 80-bit value lies far beyond a double, so it is read from text instead of
// written as a double literal.
const Extended largest = *read_decimal("1.18973149535723176502e4932");

using support::failure_of;

TEST(Checked, IntegerDivisionTruncatesAndNeverTraps) {
  struct Case {
    std::int64_t a, b, quotient, remainder;
  };
  // Quotient times divisor plus remainder gives back the dividend: for -7 and 2, -3 * 2 - 1 = -7.
  // With min64 and -1 this holds only modulo 2^64, as the quotient wraps.
  for (Case c : {Case{7, 2, 3, 1}, Case{-7, 2, -3, -1}, Case{7, -2, -3, 1}, Case{-7, -2, 3, -1}, Case{0, 5, 0, 0},
                 Case{min64, -1, min64, 0}, Case{min64, 1, min64, 0}, Case{min64, min64, 1, 0}, Case{5, min64, 0, 5}}) {
    EXPECT_EQ(int_div(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(int_mod(c.a, c.b), c.remainder) << c.a << " mod " << c.b;
  }
  EXPECT_EQ(failure_of([] { int_div(1, 0); }), "IntDivByZero: Division by zero");
  EXPECT_EQ(failure_of([] { int_mod(min64, 0); }), "IntDivByZero: Division by zero");
}

TEST(Checked, FloatingPointErrorsEndTheRun) {
  const std::string overflow = "FloatOverflow: Floating point overflow";
  const std::string by_zero = "FloatDivByZero: Floating point division by zero";
  const std::string invalid = "FloatInvalid: Invalid floating point operation";
  struct Case {
    const char* what;
    Extended (*compute)();
    const std::string& failure;
  };
  // A zero divisor is sorted by its dividend before dividing, whereas max / 0.5 fails only once
  // its quotient is infinite. 1e400 is finite in 80 bits and overflows on narrowing.
  const Case cases[] = {
      {"max * 2", [] { return checked(largest * 2); }, overflow},
      {"inf - inf", [] { return checked(inf - inf); }, invalid},
      {"1 / 0", [] { return checked_div(1, 0); }, by_zero},
      {"-1 / 0", [] { return checked_div(-1, 0); }, by_zero},
      {"0 / 0", [] { return checked_div(0, 0); }, invalid},
      {"NaN / 0", [] { return checked_div(nan, 0); }, invalid},
      {"max / 0.5", [] { return checked_div(largest, 0.5); }, overflow},
      {"sqrt(-1)", [] { return checked_sqrt(-1); }, invalid},
      {"ln 0", [] { return checked_log(0); }, by_zero},
      {"ln -1", [] { return checked_log(-1); }, invalid},
      {"1e400 as a double", [] { return Extended(to_double(*read_decimal("1e400"))); }, overflow},
  };
  for (const Case& c : cases) EXPECT_EQ(failure_of(c.compute), c.failure) << c.what;
}

TEST(Checked, ResultsInRangeAreUntouched) {
  EXPECT_EQ(checked_div(1, 4), 0.25);
  EXPECT_EQ(checked_div(0, -3), 0);
  // -0 equals 0, so the comparison above cannot see the sign.
  EXPECT_TRUE(signbit(checked_div(0, -3)));
  EXPECT_EQ(checked_sqrt(2.25), 1.5);
  EXPECT_EQ(checked_sqrt(0), 0);
  EXPECT_EQ(checked_log(1), 0);
  EXPECT_EQ(to_double(*read_decimal("0.1")), 0.1);
  EXPECT_EQ(to_double(-Extended(DBL_MAX)), -DBL_MAX);
  // Below the range of a double: the nearest denormal or 0, no error.
  EXPECT_EQ(to_double(Extended(DBL_TRUE_MIN) * 0.75), DBL_TRUE_MIN);
  // 1e-400 is nonzero in 80 bits but under half the smallest denormal double, so it rounds to 0.
  EXPECT_EQ(to_double(*read_decimal("1e-400")), 0.0);
}

}  // namespace
}  // namespace numbers
