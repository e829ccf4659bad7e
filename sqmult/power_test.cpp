#include "sqmult/power.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace sqmult {
namespace {

using u128 = unsigned __int128;

std::uint64_t magnitude(std::int64_t x) {
  return x < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
}

// The plain reference for truncated remainders: u^k mod m has the sign of
// u^k (negative for a negative u and an odd k, unless it is 0) and the
// magnitude |u|^k mod |m|, found here by binary powering on the magnitudes
// in 128 bits. k = 0 gives 1 whatever m is, as the running product starts.
std::int64_t reference_power(std::int64_t u, std::uint64_t k, std::int64_t m) {
  if (k == 0) return 1;
  const std::uint64_t modulus = magnitude(m);
  std::uint64_t base = magnitude(u) % modulus, r = 1 % modulus;
  for (std::uint64_t e = k; e > 0; e >>= 1, base = static_cast<std::uint64_t>(u128(base) * base % modulus))
    if (e & 1) r = static_cast<std::uint64_t>(u128(r) * base % modulus);
  auto value = static_cast<std::int64_t>(r);
  return u < 0 && k % 2 == 1 ? -value : value;
}

// Checks every step of one computation against the reference: the table,
// the digits (which give back k), each running product and the result.
void check_powering(std::int64_t u, std::int64_t k, std::int64_t m) {
  SCOPED_TRACE(testing::Message() << "u = " << u << ", k = " << k << ", m = " << m);
  const Powering p = power_by_squaring(u, k, m);
  ASSERT_GE(p.top, 0);
  ASSERT_LT(p.top, most_digits);
  // The table reaches k's highest digit, and no further.
  if (k > 0) {
    EXPECT_TRUE(p.digit[p.top]);
  } else {
    EXPECT_EQ(p.top, 0);
  }
  std::uint64_t digits_value = 0;
  for (int i = 0; i <= p.top; ++i) {
    std::uint64_t two_to_i = std::uint64_t{1} << i;
    EXPECT_EQ(p.square[i], reference_power(u, two_to_i, m)) << "square " << i;
    if (!p.digit[i]) continue;
    digits_value += two_to_i;
    EXPECT_EQ(p.product[i], reference_power(u, magnitude(k) & (2 * two_to_i - 1), m)) << "product " << i;
  }
  EXPECT_EQ(digits_value, magnitude(k)) << "the binary digits";
  EXPECT_EQ(p.result, reference_power(u, magnitude(k), m)) << "u^k mod m";
}

TEST(PowerBySquaring, WorkedExampleStepByStep) {
  const Powering p = power_by_squaring(5, 13, 7);
  EXPECT_EQ(p.top, 3);
  EXPECT_EQ((std::array<std::int64_t, 4>{p.square[0], p.square[1], p.square[2], p.square[3]}),
            (std::array<std::int64_t, 4>{5, 4, 2, 4}));
  EXPECT_EQ((std::array<bool, 4>{p.digit[0], p.digit[1], p.digit[2], p.digit[3]}),
            (std::array<bool, 4>{true, false, true, true}));
  EXPECT_EQ(p.product[0], 5);
  EXPECT_EQ(p.product[2], 3);
  EXPECT_EQ(p.product[3], 5);
  EXPECT_EQ(p.result, 5);
}

TEST(PowerBySquaring, EdgesOfTheRanges) {
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::int64_t u, k, m;
  };
  const Case cases[] = {
      {0, 0, 1},  // 0^0 = 1, unreduced even mod 1
      {7, 0, -1},
      {0, 5, 7},
      {-3, 1, 7},  // a negative remainder keeps its sign
      {-3, 2, 7},
      {-2, 3, -5},  // the divisor's sign does not matter
      {1999999999, 2, 2000000000},
      {-1999999999, 3, -2000000000},
      {2000000001, 2, 2000000000},  // a base above the limit
      {most, most, 2000000000},     // the largest exponent: 63 digits
      {least, most, 1999999999},    // the most negative base
      {least, 2, -1},               // every remainder mod -1 is 0
      {3, (std::int64_t{1} << 61) + 1, 1000000007},
      {3, std::int64_t{1} << 62, 1000000007},  // the highest single digit
  };
  for (const Case& c : cases) check_powering(c.u, c.k, c.m);
}

TEST(PowerBySquaring, RandomNumbersMatchThePlainReference) {
  std::mt19937_64 random(20110101);
  std::uniform_int_distribution<std::int64_t> any;
  std::uniform_int_distribution<std::int64_t> modulus(-modulus_limit, modulus_limit);
  std::uniform_int_distribution<std::int64_t> small(-50, 50);
  for (int i = 0; i < 3000; ++i) {
    std::int64_t m = 0;
    while (m == 0) m = i % 3 == 0 ? small(random) : modulus(random);
    std::int64_t u = i % 2 == 0 ? any(random) : small(random);
    std::int64_t k = i % 4 == 0 ? small(random) + 50 : any(random) & std::numeric_limits<std::int64_t>::max();
    check_powering(u, k, m);
  }
}

}  // namespace
}  // namespace sqmult
