#pragma once

#include <cstdint>

#include "dialogue.h"

namespace trialdiv {

// One run: the prime factorization of n by trial division, from the opening
// to the closing.
void dialogue(frame::Run& run);

// The size estimate shown to the user: ln(n) / 2.30258509 + 1, truncated.
// The constant lies just below ln 10, so the count is one too high just
// below large powers of ten.
std::int32_t digit_count(std::uint64_t n);

// The time between two readings of the wrapping millisecond tick counter,
// in seconds: the difference taken as a signed 32-bit number of ms.
long double seconds_between(std::uint32_t start_tick, std::uint32_t end_tick);

}  // namespace trialdiv
