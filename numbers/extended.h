// The 80-bit extended real of the programs.
//
// Extended is the processor's long double where that is the x87 format
// (x86-64 Linux, mingw). Elsewhere, or with the build switch SOFT_EXTENDED
// (which defines NUMBERS_SOFT_EXTENDED), it is SoftExtended: the same format
// done in software, with the same rounding, so that every value and every
// digit written from it is the one the x87 gives. The software form holds
// the x87's bits: sign, 15-bit exponent, 64-bit mantissa with its integer
// bit; round to nearest with ties to even, denormals, infinities, NaN.
//
// On either type: + - * /, comparisons, sqrt, fabs, nearbyint (ties to
// even), isnan, isinf, isfinite, signbit, construction from integers and
// doubles, static_cast to double (rounded once, from the 64-bit value, as
// the x87 stores a double) and to integers (truncated). Also on either:
// log; parts, the pieces a value is written from; and read_decimal, the
// nearest value to a decimal token. log is the x87's own on long double
// and correctly rounded in software; the two differ in the last bit now and
// then, which moves a size check only within about 10^-17 of its bound.
#pragma once

#include <cfloat>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#if LDBL_MANT_DIG == 64
#define NUMBERS_X87_LONG_DOUBLE 1
#include <cmath>
#include <cstring>
#endif
#endif

namespace numbers {

// A finite value taken apart: |x| = mantissa * 2^exponent, the mantissa's
// top bit set (a denormal is normalised too); 0 has mantissa 0.
struct RealParts {
  bool negative;
  std::uint64_t mantissa;
  int exponent;
};

class SoftExtended {
 public:
  SoftExtended() = default;  // +0
  SoftExtended(double value);
  template <std::integral I>
  SoftExtended(I value) {
    if constexpr (std::is_signed_v<I>)
      *this = from_int64(value);
    else
      *this = from_uint64(value);
  }
  // A long double may be binary128 here: it never becomes one silently.
  SoftExtended(long double) = delete;

  // The x87 encoding: 64 mantissa bits, then sign and biased exponent.
  static SoftExtended from_bits(std::uint64_t mantissa, std::uint16_t sign_exponent);
  std::uint64_t mantissa_bits() const { return mantissa_; }
  std::uint16_t sign_exponent_bits() const { return sign_exponent_; }

  // mantissa * 2^exponent, rounded to nearest (an ldexp of an integer).
  static SoftExtended scaled(bool negative, std::uint64_t mantissa, int exponent);
  // The nearest value to a decimal token, ties to even (what strtold gives
  // in the default rounding mode); infinity beyond the range, a denormal or
  // 0 below it. The token is the console's real-number syntax alone: a sign,
  // digits, optionally "." and digits, optionally an exponent (E or e, a
  // sign, at least one digit); "." with no digits reads as 0. Anything else
  // is no number.
  static std::optional<SoftExtended> from_decimal(std::string_view token);

  explicit operator double() const;
  // Truncated toward zero. A value outside I's range, or NaN, gives I's
  // smallest value (the x87's integer indefinite for 64 bits).
  template <std::integral I>
  explicit operator I() const {
    bool negative = false;
    std::optional<std::uint64_t> whole = truncated(negative);
    if (!whole) return std::numeric_limits<I>::min();
    auto max = static_cast<std::uint64_t>(std::numeric_limits<I>::max());
    if constexpr (std::is_signed_v<I>) {
      if (negative) {
        if (*whole > max + 1) return std::numeric_limits<I>::min();
        return static_cast<I>(std::uint64_t{0} - *whole);
      }
    } else {
      if (negative && *whole != 0) return std::numeric_limits<I>::min();
    }
    if (*whole > max) return std::numeric_limits<I>::min();
    return static_cast<I>(*whole);
  }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a, SoftExtended b);
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a) {
    return from_bits(a.mantissa_, static_cast<std::uint16_t>(a.sign_exponent_ ^ 0x8000));
  }
  friend SoftExtended operator+(SoftExtended a) { return a; }
  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }
  friend bool operator==(SoftExtended a, SoftExtended b);
  friend std::partial_ordering operator<=>(SoftExtended a, SoftExtended b);

 private:
  static SoftExtended from_int64(std::int64_t value);
  static SoftExtended from_uint64(std::uint64_t value);
  std::optional<std::uint64_t> truncated(bool& negative) const;

  std::uint64_t mantissa_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

bool isnan(SoftExtended x);
bool isinf(SoftExtended x);
bool isfinite(SoftExtended x);
bool signbit(SoftExtended x);
SoftExtended fabs(SoftExtended x);
SoftExtended sqrt(SoftExtended x);
SoftExtended nearbyint(SoftExtended x);
// The natural logarithm, correctly rounded: log 0 is -inf, log of a
// negative number NaN.
SoftExtended log(SoftExtended x);
RealParts parts(SoftExtended x);

#if defined(NUMBERS_X87_LONG_DOUBLE)
// The bits of a hardware long double and back.
inline SoftExtended soft_from_hardware(long double x) {
  unsigned char bytes[sizeof x];
  std::memcpy(bytes, &x, sizeof x);
  std::uint64_t mantissa = 0;
  std::uint16_t sign_exponent = 0;
  std::memcpy(&mantissa, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return SoftExtended::from_bits(mantissa, sign_exponent);
}
inline long double hardware_from_soft(SoftExtended x) {
  unsigned char bytes[sizeof(long double)] = {};
  std::uint64_t mantissa = x.mantissa_bits();
  std::uint16_t sign_exponent = x.sign_exponent_bits();
  std::memcpy(bytes, &mantissa, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double result;
  std::memcpy(&result, bytes, sizeof result);
  return result;
}
#endif

#if defined(NUMBERS_SOFT_EXTENDED) || !defined(NUMBERS_X87_LONG_DOUBLE)
#define NUMBERS_EXTENDED_IS_SOFT 1
using Extended = SoftExtended;
#else
using Extended = long double;
inline bool isnan(long double x) { return std::isnan(x); }
inline bool isinf(long double x) { return std::isinf(x); }
inline bool isfinite(long double x) { return std::isfinite(x); }
inline bool signbit(long double x) { return std::signbit(x); }
inline long double fabs(long double x) { return std::fabs(x); }
inline long double sqrt(long double x) { return std::sqrt(x); }
inline long double nearbyint(long double x) { return std::nearbyint(x); }
// The x87's own logarithm, so that the programs' bytes here are those of
// the hardware; it is not always correctly rounded (the software one is).
inline long double log(long double x) { return std::log(x); }
inline RealParts parts(long double x) { return parts(soft_from_hardware(x)); }
#endif

#if defined(NUMBERS_X87_LONG_DOUBLE)
// A hardware long double as this build's Extended, bit for bit: for tests
// that check the Extended against the C library's long double.
inline Extended extended_from_hardware(long double x) {
#if defined(NUMBERS_EXTENDED_IS_SOFT)
  return soft_from_hardware(x);
#else
  return x;
#endif
}
#endif

// The nearest Extended to a decimal token (SoftExtended::from_decimal),
// the same on every build.
inline std::optional<Extended> read_decimal(std::string_view token) {
  auto value = SoftExtended::from_decimal(token);
#if defined(NUMBERS_EXTENDED_IS_SOFT)
  return value;
#else
  if (!value) return std::nullopt;
  return hardware_from_soft(*value);
#endif
}

}  // namespace numbers
