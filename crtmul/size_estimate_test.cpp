#include "crtmul/size_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace crtmul {
namespace {

using numbers::Extended;

// Just above the decimal logarithm: a limit of k refuses 10^k itself.
TEST(SizeEstimate, LiesJustAboveTheDecimalLogarithm) {
  const Extended tolerance = *numbers::read_decimal("1e-7");
  std::int64_t power = 1;
  for (int k = 1; k <= 18; ++k) {
    power *= 10;
    Extended estimate = size_estimate(power);
    EXPECT_GT(estimate, k) << "10^" << k;
    EXPECT_LT(estimate, k + tolerance) << "10^" << k;
    EXPECT_EQ(size_estimate(-power), estimate) << "-10^" << k;
  }
  EXPECT_GT(size_estimate(std::numeric_limits<std::int64_t>::min()), 18.96);
  EXPECT_LT(size_estimate(std::numeric_limits<std::int64_t>::min()), 18.97);
}

// The product's estimate comes from the sum of the two logarithms, so it
// needs no product that might not fit.
TEST(SizeEstimate, OfAProductFromTheTwoLogarithms) {
  constexpr std::int64_t big = 4000000000;
  EXPECT_EQ(size_estimate_of_product(big, -big), (ln_magnitude(big) + ln_magnitude(big)) / size_constant);
  EXPECT_GT(size_estimate_of_product(1000000000, 1000000000), 18);
  EXPECT_EQ(size_estimate_of_product(1, 1), 0);
}

// The logarithm is the x87's own where Extended is the hardware's long
// double, and correctly rounded in software; for 10^18 - 1 the two differ
// in the last bit.
TEST(SizeEstimate, TakesTheLogarithmOfTheBuild) {
  constexpr std::int64_t x = 999999999999999999;
#if defined(NUMBERS_EXTENDED_IS_SOFT)
  EXPECT_EQ(ln_magnitude(x), numbers::SoftExtended::from_bits(0xa5c93f995ffdc199, 0x4004));
#else
  EXPECT_EQ(ln_magnitude(x), std::log(static_cast<long double>(x)));
#endif
}

TEST(SizeEstimate, ZeroHasNone) {
  try {
    size_estimate(std::int64_t{0});
    ADD_FAILURE() << "zero had an estimate";
  } catch (const numbers::Failure& f) {
    EXPECT_EQ(f.kind, numbers::ErrorKind::float_div_by_zero);
  }
}

}  // namespace
}  // namespace crtmul
