// The extended real: exact results of the software type (the x87's bits,
// so that they hold where there is no x87 to compare with), and the
// interface that the programs use, on whichever type Extended is.
#include "numbers/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>

namespace numbers {
namespace {

// sign and biased exponent, mantissa with its integer bit
struct Bits {
  // Bit 15 is the sign, the low 15 bits the exponent biased by 16383: 1 is 0x3fff with mantissa
  // 0x8000000000000000, and -1 would be 0xbfff.
  std::uint16_t sign_exponent;
  std::uint64_t mantissa;
};

// Bits lists the sign and exponent first, as text prints them, while from_bits takes the mantissa
// first; the swap happens here alone.
SoftExtended soft(Bits b) { return SoftExtended::from_bits(b.mantissa, b.sign_exponent); }

// The tests compare this text rather than the values, because == holds -0 equal to +0 and a NaN
// unequal to itself. It needs 21 characters and the final null.
std::string text(SoftExtended x) {
  char s[40];
  std::snprintf(s, sizeof s, "%04x:%016llx", x.sign_exponent_bits(),
                static_cast<unsigned long long>(x.mantissa_bits()));
  return s;
}

std::string text(Bits b) { return text(soft(b)); }

// For tokens that must be well formed: value() throws on an empty result, so a token wrongly
// refused fails the test instead of giving a number.
SoftExtended decimal(const char* token) { return SoftExtended::from_decimal(token).value(); }

// (2^64 - 1) * 2^16320; the exponent field 0x7fff above it is kept for infinity and NaN.
constexpr Bits largest{0x7ffe, 0xffffffffffffffff};
// 2^-16445: an exponent field of 0 scales like a field of 1, but the integer bit is clear.
constexpr Bits smallest_denormal{0x0000, 0x0000000000000001};
constexpr Bits infinity{0x7fff, 0x8000000000000000};
// The sign bit is part of what is expected: an invalid operation gives this very pattern, not just
// some NaN.
constexpr Bits default_nan{0xffff, 0xc000000000000000};
constexpr Bits zero{0x0000, 0};
constexpr Bits negative_zero{0x8000, 0};

static_assert(!std::is_constructible_v<SoftExtended, long double>, "a long double never becomes one silently");

TEST(SoftExtended, EachOperationRoundsItsExactResultOnceToNearestEven) {
  const SoftExtended one = 1, two = 2, three = 3, tiny = soft(smallest_denormal);
  struct Case {
    const char* what;
    SoftExtended result;
    Bits expected;
  };
  // The unit of the last place at 1 is 2^-63. So 2^-64 is half a unit and goes back to the even 1,
  // while 3 * 2^-64 is one and a half units and goes up to mantissa ...02. At the largest value
  // the unit is 2^16320, which makes 2^16319 the half unit that tips it to infinity.
  const Case cases[] = {
      {"1/3", one / three, {0x3ffd, 0xaaaaaaaaaaaaaaab}},
      {"sqrt 2", sqrt(two), {0x3fff, 0xb504f333f9de6484}},
      {"1 + 2^-64, a tie, to even", one + SoftExtended(0x1p-64), {0x3fff, 0x8000000000000000}},
      {"1 + 3 * 2^-64, a tie, to even", one + SoftExtended(0x3p-64), {0x3fff, 0x8000000000000002}},
      {"(1 + 2^-63) - 1, exact", (one + SoftExtended(0x1p-63)) - one, {0x3fc0, 0x8000000000000000}},
      {"x - x is +0", three - three, zero},
      {"-0 + -0 is -0", -SoftExtended(0) + -SoftExtended(0), negative_zero},
      {"largest * 2 overflows", soft(largest) * two, infinity},
      {"largest + its half unit, a tie, to infinity", soft(largest) + SoftExtended::scaled(false, 1, 16319), infinity},
      {"smallest denormal / 2, a tie, to 0", tiny / two, zero},
      {"3 * smallest denormal / 2, a tie, to even", tiny * three / two, {0x0000, 0x0000000000000002}},
      {"smallest normal from a denormal sum", soft({0x0000, 0x7fffffffffffffff}) + tiny, {0x0001, 0x8000000000000000}},
      {"1 / 0 is infinity", one / SoftExtended(0), infinity},
      {"0 / 0 is the default NaN", SoftExtended(0) / SoftExtended(0), default_nan},
      {"inf - inf is the default NaN", soft(infinity) - soft(infinity), default_nan},
      {"0 * inf is the default NaN", SoftExtended(0) * soft(infinity), default_nan},
      {"sqrt -1 is the default NaN", sqrt(-one), default_nan},
      {"sqrt -0 is -0", sqrt(-SoftExtended(0)), negative_zero},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.result), text(c.expected)) << c.what;
}

TEST(SoftExtended, StoredAsADoubleRoundedOnceFromThe64BitValue) {
  const SoftExtended one = 1;
  struct Case {
    const char* what;
    SoftExtended value;
    double expected;
  };
  // The largest double is (2^53 - 1) * 2^971, so its half unit is 2^970. 1023 * 2^960 is 2^970 -
  // 2^960, one 64-bit unit short of that, and must still round down. The smallest denormal is
  // 2^-1074; 3 * 2^-1075 lies midway between one and two of it and goes to two, the even one.
  const Case cases[] = {
      // The exact sum is just above the middle between two doubles; in 64
      // bits it is the middle itself, and that tie goes to even.
      {"double rounding", (one + SoftExtended(0x1p-53)) + SoftExtended(0x1p-80), 1.0},
      {"above the middle", one + SoftExtended(0x1p-53) + SoftExtended(0x1p-63), 1.0 + 0x1p-52},
      {"half the smallest denormal, a tie, to 0", SoftExtended::scaled(false, 1, -1075), 0.0},
      {"three quarters of the smallest denormal", SoftExtended::scaled(false, 3, -1076), 0x1p-1074},
      {"one and a half smallest denormals, a tie, to even", SoftExtended::scaled(false, 3, -1075), 0x2p-1074},
      {"below the range", SoftExtended::scaled(false, 1, -2000), 0.0},
      {"the largest double and just under its half unit",
       SoftExtended(std::numeric_limits<double>::max()) + SoftExtended::scaled(false, 1023, 960),
       std::numeric_limits<double>::max()},
      {"the largest double and its half unit, a tie, overflows",
       SoftExtended(std::numeric_limits<double>::max()) + SoftExtended::scaled(false, 1, 970),
       std::numeric_limits<double>::infinity()},
      {"beyond the range", decimal("1e400"), std::numeric_limits<double>::infinity()},
      {"negative zero", -SoftExtended(0), -0.0},
  };
  for (const Case& c : cases) {
    double d = static_cast<double>(c.value);
    EXPECT_EQ(d, c.expected) << c.what;
    // The comparison above takes 0.0 and -0.0 as equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(d), std::signbit(c.expected)) << c.what;
  }
  // A NaN equals nothing, itself included, so it cannot stand in the table.
  EXPECT_TRUE(std::isnan(static_cast<double>(soft(default_nan))));
  // Exact the other way, denormal doubles and the extremes of the integers too.
  for (double d : {0x1p-1074, -0x1.fffffffffffffp1023, 0.1, -2.5}) EXPECT_EQ(static_cast<double>(SoftExtended(d)), d);
  // -2^63 has the exponent field 16383 + 63 = 0x403e, with the sign bit 0xc03e. Its magnitude does
  // not fit a signed 64-bit integer, so a plain negation on the way would overflow.
  EXPECT_EQ(text(SoftExtended(std::numeric_limits<std::int64_t>::min())), text({0xc03e, 0x8000000000000000}));
  // 2^64 - 1 fills all 64 mantissa bits; a detour through double would round it to 2^64.
  EXPECT_EQ(text(SoftExtended(std::numeric_limits<std::uint64_t>::max())), text({0x403e, 0xffffffffffffffff}));
}

TEST(SoftExtended, RoundsToIntegersAndTruncates) {
  struct Case {
    double value;
    double nearest;
    std::int64_t truncated;
  };
  // 2.5 and 3.5 are both ties and go to the even 2 and 4. -0.5 goes to zero but keeps its sign,
  // and 0.5000001 is just past the tie.
  const Case cases[] = {{2.5, 2, 2}, {3.5, 4, 3}, {-2.5, -2, -2}, {-0.5, -0.0, 0}, {0.5000001, 1, 0}, {-2.7, -3, -2}};
  for (const Case& c : cases) {
    SoftExtended n = nearbyint(SoftExtended(c.value));
    EXPECT_EQ(static_cast<double>(n), c.nearest) << c.value;
    EXPECT_EQ(signbit(n), std::signbit(c.nearest)) << c.value;
    EXPECT_EQ(static_cast<std::int64_t>(SoftExtended(c.value)), c.truncated) << c.value;
  }
  // n = k (k + 1) with odd k >= 2^31: the root is rounded to exactly k + 1/2,
  // which goes to the even neighbour.
  std::uint64_t k = (std::uint64_t{1} << 31) + 1;
  // The product is a little above 2^62 and fits 64 bits. The exact root lies about 2^-34 below k +
  // 1/2, and the unit there is 2^-32, so the nearest value is k + 1/2 itself.
  SoftExtended root = sqrt(SoftExtended(k * (k + 1)));
  EXPECT_EQ(root, SoftExtended(k) + SoftExtended(0.5));
  EXPECT_EQ(static_cast<std::uint64_t>(nearbyint(root)), k + 1);
  // The magnitude 2^31 is one more than the largest int32_t; the conversion allows that one extra
  // for negative values.
  EXPECT_EQ(static_cast<std::int32_t>(SoftExtended(-2147483648.0)), std::numeric_limits<std::int32_t>::min());
  // The double is 2^64 - 2^11, beyond the signed range, so it must be truncated as an unsigned
  // value.
  EXPECT_EQ(static_cast<std::uint64_t>(SoftExtended(0x1.fffffffffffffp63)), 0xfffffffffffff800u);
}

TEST(SoftExtended, NaturalLogarithmIsCorrectlyRounded) {
  // The x87's own logl gives one unit more for 3, 7 and 10^18 - 1.
  struct Case {
    SoftExtended x;
    Bits expected;
  };
  // 10^18 - 1 and 10^18 are both exact in 64 bits. Their logarithms differ by about 10^-18, less
  // than a third of the unit 2^-58 there, and still round to different neighbours.
  const Case cases[] = {
      {2, {0x3ffe, 0xb17217f7d1cf79ac}},
      {3, {0x3fff, 0x8c9f53d5681854bb}},
      {7, {0x3fff, 0xf913957192d2baa3}},
      {10, {0x4000, 0x935d8dddaaa8ac17}},
      {999999999999999999, {0x4004, 0xa5c93f995ffdc199}},
      {1000000000000000000, {0x4004, 0xa5c93f995ffdc19a}},
      {1, zero},
      {0, {0xffff, 0x8000000000000000}},
      {-1, default_nan},
      {soft(infinity), infinity},
  };
  for (const Case& c : cases) EXPECT_EQ(text(log(c.x)), text(c.expected)) << text(c.x);
  // Next to 1 the result is tiny and every bit of it counts; these lie
  // within 10^-17 of a unit (the first within 10^-19) of the middle between
  // two neighbours, and take more than 128 bits to decide.
  const Case near_one[] = {
      {SoftExtended(1) + SoftExtended(0x1p-63), {0x3fbf, 0xffffffffffffffff}},
      {SoftExtended(1) - SoftExtended(0x1p-64), {0xbfbf, 0x8000000000000000}},
      {SoftExtended(1) - SoftExtended(0x1p-63), {0xbfc0, 0x8000000000000001}},
      {SoftExtended(1) + SoftExtended(0x6p-63), {0x3fc2, 0xbffffffffffffffc}},
      {SoftExtended(1) - SoftExtended(0xcp-64), {0xbfc2, 0xc000000000000005}},
      {SoftExtended(1) + SoftExtended(0x14p-63), {0x3fc4, 0x9ffffffffffffff4}},
  };
  // For 1 - 2^-63 the series gives -(2^-63 + 2^-127 + 2^-189/3 + ...). The unit is 2^-126, so the
  // second term is exactly half of it, and only the third term decides for mantissa ...01 over the
  // even ...00.
  for (const Case& c : near_one) EXPECT_EQ(text(log(c.x)), text(c.expected)) << text(c.x);
}

TEST(SoftExtended, DecimalReadGivesTheNearestValue) {
  struct Case {
    const char* token;
    Bits expected;
  };
  // The smallest denormal is about 3.645e-4951, so 1.8e-4951 is just under its half and reads as
  // 0. The twenty-digit exponents would overflow an integer, yet must give infinity or zero, and 0
  // stays 0 under any of them. Above 2^64 the unit is 2: a single 1 far behind the point lifts
  // 2^64 + 1 off the tie, so no digit may be dropped.
  const Case cases[] = {
      {"0.1", {0x3ffb, 0xcccccccccccccccd}},
      {"2.30258509", {0x4000, 0x935d8dda73a96ffb}},
      {"-1.5e3", {0xc009, 0xbb80000000000000}},
      {"1.18973149535723176502e4932", largest},
      {"1.18973149535723176509e4932", infinity},
      {"1e4933", infinity},
      {"1e99999999999999999999", infinity},
      {"3.6e-4951", smallest_denormal},
      {"1.8e-4951", zero},
      {"1e-99999999999999999999", zero},
      {"0e99999999999999999999", zero},
      {"-0", negative_zero},
      {"-.", negative_zero},
      {".e5", zero},
      {"5.", {0x4001, 0xa000000000000000}},
      {"000000000000000000000000000000000000000000000000000000000001e-1", {0x3ffb, 0xcccccccccccccccd}},
      // 2^64 + 2^0 and 2^64 + 3: ties between neighbours, to even.
      {"18446744073709551617", {0x403f, 0x8000000000000000}},
      {"18446744073709551619", {0x403f, 0x8000000000000002}},
      {"18446744073709551617.000000000000000000000000000000000000000001", {0x403f, 0x8000000000000001}},
  };
  for (const Case& c : cases) EXPECT_EQ(text(decimal(c.token)), text(c.expected)) << c.token;
  // The whole token must match. strtold would skip the leading blank, stop early at "1,5" or "5a",
  // and take "0x1p3", "inf" and "nan"; here each of them is no number.
  for (const char* bad :
       {"", "1e", "1,5", "1e+", "e5", "-", "+", "0x1p3", "inf", "nan", " 1", "1 ", "1.5.2", "1e5.0", "--1", "5a"})
    EXPECT_FALSE(SoftExtended::from_decimal(bad)) << bad;
}

TEST(SoftExtended, PartsOfAValue) {
  struct Case {
    SoftExtended x;
    RealParts expected;
  };
  // The mantissa is shifted until its top bit is set and the exponent makes up for it: 10 is 0xa *
  // 2^60 * 2^-60, and the denormal 2^-16445 becomes 2^63 * 2^-16508. Zero has no top bit to set,
  // but keeps its sign.
  const Case cases[] = {
      {1, {false, 0x8000000000000000, -63}},
      {-10, {true, 0xa000000000000000, -60}},
      {soft(smallest_denormal), {false, 0x8000000000000000, -16508}},
      {-SoftExtended(0), {true, 0, 0}},
  };
  for (const Case& c : cases) {
    RealParts p = parts(c.x);
    EXPECT_EQ(p.negative, c.expected.negative);
    EXPECT_EQ(p.mantissa, c.expected.mantissa);
    EXPECT_EQ(p.exponent, c.expected.exponent);
  }
}

TEST(SoftExtended, OrderAndEqualityWithZerosAndNaN) {
  const SoftExtended nan = soft(default_nan), one = 1, minus = -1;
  EXPECT_TRUE(SoftExtended(0) == -SoftExtended(0));
  EXPECT_TRUE(minus < one && one > minus && minus <= minus && !(one < one));
  EXPECT_TRUE(-soft(infinity) < -soft(largest) && soft(largest) < soft(infinity));
  EXPECT_TRUE(SoftExtended(0) < soft(smallest_denormal) && -soft(smallest_denormal) < -SoftExtended(0));
  // A NaN is unordered, so all four order comparisons are false along with ==; none may be
  // computed as the negation of another.
  EXPECT_FALSE(nan == nan || nan < one || nan > one || nan <= one || nan >= one);
  EXPECT_TRUE(nan != nan);
}

// What the programs write, on whichever type Extended is in this build: the
// values the error checks look at are infinite or NaN as on the x87.
TEST(Extended, ResultsThatTheErrorChecksLookAt) {
  // 1e4000 is finite here, below the limit of about 1.19e4932, but its square is not, and it is
  // already too large for a double.
  Extended big = *read_decimal("1e4000");
  EXPECT_TRUE(isinf(big * big));
  EXPECT_TRUE(isinf(Extended(1) / Extended(0)));
  EXPECT_TRUE(isnan(Extended(0) / Extended(0)));
  EXPECT_TRUE(isnan(sqrt(Extended(-2))));
  EXPECT_TRUE(isinf(log(Extended(0))) && signbit(log(Extended(0))));
  EXPECT_TRUE(isnan(log(Extended(-2))));
  EXPECT_TRUE(std::isinf(static_cast<double>(big)));
  // 1e-400 is not zero as an Extended; it vanishes only when stored as a double, whose smallest
  // denormal is about 4.9e-324.
  EXPECT_EQ(static_cast<double>(*read_decimal("1e-400")), 0.0);
  EXPECT_TRUE(isfinite(big) && !isfinite(big * big));
}

TEST(Extended, MixesWithIntegersAndDoublesAsLongDoubleDoes) {
  Extended seconds = Extended(std::int32_t{1234}) / 1000;
  EXPECT_EQ(static_cast<double>(seconds), 1.234);
  // The quotient keeps 64 bits of 1.234 and the double literal 53, so the two differ although the
  // quotient rounds to that double.
  EXPECT_TRUE(seconds > 1 && 2 > seconds && seconds != 1.234);
  double sum = 0.5;
  // The sum is formed as an Extended and rounded to double once at the end. The divisor is ln 10
  // cut to nine digits, which puts the result about 2.6e-9 above 2.5, within the tolerance.
  sum = static_cast<double>(sum + log(Extended(std::int64_t{100})) / *read_decimal("2.30258509"));
  EXPECT_NEAR(sum, 2.5, 1e-8);
  EXPECT_EQ(static_cast<std::uint64_t>(nearbyint(sqrt(Extended(std::uint64_t{1} << 62)))), std::uint64_t{1} << 31);
  EXPECT_EQ(fabs(Extended(-3.25)), 3.25);
  RealParts p = parts(Extended(0.75));
  // 0.75 is 3 * 2^62 * 2^-64.
  EXPECT_EQ(p.mantissa, 0xc000000000000000);
  EXPECT_EQ(p.exponent, -64);
  EXPECT_FALSE(read_decimal("1e"));
#if defined(NUMBERS_EXTENDED_IS_SOFT)
  static_assert(std::is_same_v<Extended, SoftExtended>);
#else
  static_assert(std::is_same_v<Extended, long double>);
#endif
}

#if defined(NUMBERS_X87_LONG_DOUBLE)
// A hardware long double becomes this build's Extended bit for bit,
// denormals, the sign of zero, infinity and NaN included.
TEST(Extended, FromTheHardwareLongDoubleBitForBit) {
  // clang-format off
  const long double values[] = {0.1L, -0.0L, 0x1p-16445L, std::numeric_limits<long double>::max(),
                                -std::numeric_limits<long double>::infinity(),
                                std::numeric_limits<long double>::quiet_NaN(), 3.0L / 7};
  for (long double x : values) {
    SoftExtended bits = soft_from_hardware(x);
    Extended e = extended_from_hardware(x);
    // Takes the value in software form on either build, so that the one comparison of bits below
    // serves both.
    SoftExtended back;
#if defined(NUMBERS_EXTENDED_IS_SOFT)
    back = e;
#else
    back = soft_from_hardware(e);
#endif
    EXPECT_EQ(text(back), text(bits));
  }
  // clang-format on
  EXPECT_EQ(text(soft_from_hardware(3.0L / 7)), text(SoftExtended(3) / SoftExtended(7)));
}
#endif

}  // namespace
}  // namespace numbers
