#include "size_estimate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace frame {
namespace {

// Just above the decimal logarithm: a limit of k refuses 10^k itself.
TEST(SizeEstimate, LiesJustAboveTheDecimalLogarithm) {
  std::int64_t power = 1;
  for (int k = 1; k <= 18; ++k) {
    power *= 10;
    long double estimate = size_estimate(power);
    EXPECT_GT(estimate, k) << "10^" << k;
    EXPECT_LT(estimate, k + 1e-7L) << "10^" << k;
    EXPECT_EQ(size_estimate(-power), estimate) << "-10^" << k;
    EXPECT_EQ(size_estimate(static_cast<std::uint64_t>(power)), estimate) << "10^" << k << " unsigned";
  }
  EXPECT_GT(size_estimate(std::numeric_limits<std::int64_t>::min()), 18.96L);
  EXPECT_GT(size_estimate(std::numeric_limits<std::uint64_t>::max()), 19.26L);
}

// The product's estimate comes from the sum of the two logarithms, so it
// needs no product that might not fit.
TEST(SizeEstimate, OfAProductFromTheTwoLogarithms) {
  constexpr std::int64_t big = 4000000000;
  EXPECT_EQ(size_estimate_of_product(big, -big), (ln_magnitude(big) + ln_magnitude(big)) / size_constant);
  EXPECT_GT(size_estimate_of_product(1000000000, 1000000000), 18);
  EXPECT_EQ(size_estimate_of_product(1, 1), 0);
}

TEST(SizeEstimate, ZeroHasNone) {
  try {
    size_estimate(std::int64_t{0});
    ADD_FAILURE() << "zero had an estimate";
  } catch (const Failure& f) {
    EXPECT_EQ(f.kind, ErrorKind::float_div_by_zero);
  }
}

}  // namespace
}  // namespace frame
