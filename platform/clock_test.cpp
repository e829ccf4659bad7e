#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "platform/platform.h"

namespace platform {
namespace {

// The tick counter that trialdiv times a factorization by is the system's
// steady clock in milliseconds, wrapping at 32 bits: it keeps the clock's
// pace over every second, and its count.
TEST(Milliseconds, AreTheSteadyClocksWrappedTo32Bits) {
  auto steady_ms = [] {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  };
  const std::uint32_t before = steady_ms();
  const std::uint32_t tick = milliseconds();
  const std::uint32_t after = steady_ms();
  EXPECT_LE(static_cast<std::uint32_t>(tick - before), static_cast<std::uint32_t>(after - before))
      << "the clock read " << before << " and " << after << " ms around the tick " << tick;
}

}  // namespace
}  // namespace platform
