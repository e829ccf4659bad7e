#pragma once

#include <cstdint>

#include "frame/dialogue.h"
#include "numbers/extended.h"

namespace trialdiv {

// One run: the prime factorization of n by trial division, from the opening
// to the closing.
void dialogue(frame::Run& run);

// What the frame steps write for it (texts.cpp).
extern const frame::ProgramTexts texts;

// The number of decimal digits of n, shown to the user (1 for 0).
std::int32_t digit_count(std::uint64_t n);

// The time between two readings of the wrapping millisecond tick counter,
// in seconds: the difference taken as a signed 32-bit number of ms.
numbers::Extended seconds_between(std::uint32_t start_tick, std::uint32_t end_tick);

}  // namespace trialdiv
