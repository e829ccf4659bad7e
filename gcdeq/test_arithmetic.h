// Exact arithmetic for the gcdeq tests, independent of the program's: the
// gcd of 64-bit magnitudes, decimal text of 128-bit values, and whether a
// pair solves an equation whose products leave 128 bits.
#pragma once

#include <cstdint>
#include <string>

#include "frame/format.h"

namespace gcdeq::testing {

using numbers::Wide;

inline std::uint64_t magnitude64(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

inline std::uint64_t gcd64(std::uint64_t a, std::uint64_t b) {
  while (b != 0) {
    std::uint64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

inline std::string decimal(Wide v) {
  if (v == 0) return "0";
  bool negative = v < 0;
  unsigned __int128 u = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  std::string s;
  for (; u > 0; u /= 10) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
  return negative ? "-" + s : s;
}

// Whether A*x + B*y = C exactly, for A, B, C of 64 bits and x, y below 2^127
// in size. The products can reach 2^190, beyond 128 bits, so the equation is
// checked modulo 2^128 and modulo the primes 2^61-1 and 2^31-1: together
// more than 2^219, over twice any difference the two sides can have, so
// agreement in all three is equality.
inline bool solves(Wide A, Wide B, Wide C, Wide x, Wide y) {
  using U = unsigned __int128;
  if (U(A) * U(x) + U(B) * U(y) != U(C)) return false;
  for (Wide p : {(Wide(1) << 61) - 1, (Wide(1) << 31) - 1}) {
    auto mod = [p](Wide v) { return (v % p + p) % p; };
    if ((mod(A) * mod(x) + mod(B) * mod(y)) % p != mod(C)) return false;
  }
  return true;
}

}  // namespace gcdeq::testing
