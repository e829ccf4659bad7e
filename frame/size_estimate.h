// The decimal size of a number, estimated as ln|x| / 2.30258509 in 80-bit
// precision. The constant lies just below ln 10, so the estimate is slightly
// above the decimal logarithm: a limit of 18 refuses 10^18 itself. Zero has
// no estimate (its logarithm is a division by zero); callers keep it out.
#pragma once

#include <cmath>
#include <cstdint>

#include "checked.h"

namespace frame {

inline constexpr long double size_constant = 2.30258509L;

// ln|x|, exact in its argument: every 64-bit magnitude is exact in 80 bits.
inline long double ln_magnitude(std::int64_t x) { return checked_log(std::fabs(static_cast<long double>(x))); }
inline long double ln_magnitude(std::uint64_t x) { return checked_log(static_cast<long double>(x)); }

// The estimate of one number, and of a product from the sum of the two
// logarithms (not the sum of two estimates, which rounds differently).
template <class Integer>
long double size_estimate(Integer x) {
  return ln_magnitude(x) / size_constant;
}
inline long double size_estimate_of_product(std::int64_t u, std::int64_t v) {
  return (ln_magnitude(u) + ln_magnitude(v)) / size_constant;
}

}  // namespace frame
