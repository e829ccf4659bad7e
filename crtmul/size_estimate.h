// The decimal size of a number, estimated as ln|x| / 2.30258509 in 80-bit
// precision: the bound that crtmul's checks put on every modulus, on their
// product and on U*V. The constant lies just below ln 10, so the estimate is
// slightly above the decimal logarithm: a limit of 18 refuses 10^18 itself.
// Zero has no estimate (its logarithm is a division by zero); callers keep
// it out.
#pragma once

#include <cstdint>

#include "numbers/checked.h"
#include "numbers/extended.h"

namespace crtmul {

inline const numbers::Extended size_constant = *numbers::read_decimal("2.30258509");

// ln|x|, exact in its argument: every 64-bit magnitude is exact in 80 bits.
inline numbers::Extended ln_magnitude(std::int64_t x) {
  return numbers::checked_log(numbers::fabs(numbers::Extended(x)));
}

// The estimate of one number, and of a product from the sum of the two
// logarithms (not the sum of two estimates, which rounds differently).
inline numbers::Extended size_estimate(std::int64_t x) { return ln_magnitude(x) / size_constant; }
inline numbers::Extended size_estimate_of_product(std::int64_t u, std::int64_t v) {
  return (ln_magnitude(u) + ln_magnitude(v)) / size_constant;
}

}  // namespace crtmul
