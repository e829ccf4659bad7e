// Checked arithmetic: floating-point and integer errors detected where they
// arise, so that a result is never silently infinite, NaN or wrapped: an
// overflow, a division by zero or an invalid operation ends the run with the
// error report.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "numbers/extended.h"
#include "numbers/failure.h"

namespace numbers {

// Checks the result of a computation on finite operands.
inline Extended checked(Extended result) {
  if (isnan(result)) fail(ErrorKind::float_invalid, float_invalid);
  if (isinf(result)) fail(ErrorKind::float_overflow, float_overflow);
  return result;
}

inline Extended checked_div(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0 || isnan(a)) fail(ErrorKind::float_invalid, float_invalid);
    fail(ErrorKind::float_div_by_zero, float_division_by_zero);
  }
  return checked(a / b);
}

inline Extended checked_sqrt(Extended x) {
  if (x < 0) fail(ErrorKind::float_invalid, float_invalid);
  return checked(sqrt(x));
}

// The natural logarithm; ln 0 is a division by zero.
inline Extended checked_log(Extended x) {
  if (x == 0) fail(ErrorKind::float_div_by_zero, float_division_by_zero);
  if (x < 0) fail(ErrorKind::float_invalid, float_invalid);
  return checked(log(x));
}

// Stores an 80-bit value as an 8-byte double: beyond its range is an
// overflow; below it gives the nearest denormal or 0.
inline double to_double(Extended x) {
  auto d = static_cast<double>(checked(x));
  if (std::isinf(d)) fail(ErrorKind::float_overflow, float_overflow);
  return d;
}

// The truncated quotient and remainder, the remainder's sign that of a. A
// zero divisor is an error. The processor's division would trap on -2^63
// divided by -1: its quotient wraps to -2^63 and its remainder is 0.
inline std::int64_t int_div(std::int64_t a, std::int64_t b) {
  if (b == 0) fail(ErrorKind::int_div_by_zero, division_by_zero);
  if (b == -1) return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a));
  return a / b;
}

inline std::int64_t int_mod(std::int64_t a, std::int64_t b) {
  if (b == 0) fail(ErrorKind::int_div_by_zero, division_by_zero);
  if (b == -1) return 0;
  return a % b;
}

}  // namespace numbers
