// u^k (mod m) by repeated squaring: the arithmetic the dialogue shows, with
// nothing of the screen in it.
#pragma once

#include <array>
#include <cstdint>

namespace sqmult {

// |m| up to 2*10^9 keeps every product of two remainders within 64 bits.
inline constexpr std::int64_t modulus_limit = 2000000000;

// k >= 0 has at most 63 binary digits.
inline constexpr int most_digits = 63;

// Every step of one computation. Remainders are truncated, so each one has
// the sign of the product it stands for and the magnitude of that product's
// magnitude mod |m|.
struct Powering {
  int top = 0;                                      // index of k's highest binary digit; 0 for k = 0
  std::array<std::int64_t, most_digits> square{};   // square[i] = u^(2^i) mod m, for i <= top
  std::array<bool, most_digits> digit{};            // digit[i]: binary digit i of k is 1
  std::array<std::int64_t, most_digits> product{};  // where digit[i]: the product of the squares
                                                    // that digits 0..i select, mod m
  std::int64_t result = 1;                          // the last product; 1 (unreduced) for k = 0
};

// The table of squares up to k's highest digit, k's binary digits and the
// running product of the selected squares. Needs k >= 0 and
// 0 < |m| <= modulus_limit; u may be any 64-bit number.
Powering power_by_squaring(std::int64_t u, std::int64_t k, std::int64_t m);

}  // namespace sqmult
