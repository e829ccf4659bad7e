#include "trialdiv/trialdiv.h"
#include "tests/support/in_memory_run.h"
#include "trialdiv/factor.h"
#include "trialdiv/trace_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace trialdiv {
namespace {

using numbers::operator""_t;

TEST(Bound, NearestIntegerToTheRootTiesToEven) {
  struct Case {
    std::uint64_t n, ngyok;
  };
  constexpr std::uint64_t k = std::uint64_t{1} << 31;
  const Case cases[] = {
      {2, 1},
      {3, 2},
      {6, 2},
      {12, 3},
      {97, 10},
      {1000000000000000000, 1000000000},
      {std::uint64_t{1} << 63, 3037000500},
      {999999999989, 1000000},
      // n = k(k+1) from k = 2^31 on: the 80-bit root is exactly k + 1/2.
      {k * (k + 1), k},
      {(k + 1) * (k + 2), k + 2},
      {2591607500ull * 2591607501ull, 2591607500},
      {2890489855ull * 2890489856ull, 2890489856},
      // Just below a square the root lies a hair under the integer.
      {3037000499ull * 3037000499ull - 1, 3037000499},
      {3037000499ull * 3037000499ull, 3037000499},
  };
  for (const Case& c : cases) EXPECT_EQ(bound(c.n), c.ngyok) << "n = " << c.n;
}

// The true number of digits, also just below and at every power of ten.
TEST(DigitCount, TheTrueNumberOfDecimalDigits) {
  struct Case {
    std::uint64_t n;
    std::int32_t digits;
  };
  const Case cases[] = {
      {2, 1},
      {9, 1},
      {10, 2},
      {99, 2},
      {12345, 5},
      {99999999, 8},
      {999999999999999999, 18},
      {1000000000000000000, 19},
      {std::numeric_limits<std::int64_t>::max(), 19},
      {std::uint64_t{1} << 63, 19},
      {std::numeric_limits<std::uint64_t>::max(), 20},
  };
  for (const Case& c : cases) EXPECT_EQ(digit_count(c.n), c.digits) << "n = " << c.n;
  std::uint64_t power = 1;
  for (std::int32_t k = 1; k <= 19; ++k) {
    power *= 10;
    EXPECT_EQ(digit_count(power - 1), k) << "10^" << k << " - 1";
    EXPECT_EQ(digit_count(power), k + 1) << "10^" << k;
  }
}

TEST(TimeUsed, DifferenceOfTheWrappingTickCounterAsShown) {
  struct Case {
    std::uint32_t start, end;
    const char* shown;  // in 6 columns with 2 decimals
  };
  const Case cases[] = {
      {1000, 2234, "  1.23"},
      {7, 7, "  0.00"},
      {0xFFFFFF00u, 0x100u, "  0.51"},  // the counter wrapped in between
      {0, 123456789, "123456.79"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frame::real_format(seconds_between(c.start, c.end), 6, 2), c.shown) << c.start << " to " << c.end;
}

// The bytes a console channel wrote to a memory file, once `write` is done.
template <class Write>
std::string console_bytes(Write&& write) {
  frame::testing::MemoryConsole console;
  write(console.channel());
  return console.text();
}

// The kept trace line writes what the line written piece by piece would:
// divisors stepped by 2 across one digit more, a new n with the same
// divisor, a divisor that jumps, the widest numbers.
TEST(TraceLine, SameBytesAsTheLineWrittenPieceByPiece) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> trials;
  for (std::uint64_t d = 3; d <= 2003; d += 2) trials.emplace_back(1000000007, d);
  trials.emplace_back(99991, 2003);
  trials.emplace_back(99991, 2005);
  trials.emplace_back(33, 3);
  trials.emplace_back(11, 3);
  for (std::uint64_t d = 999999991; d <= 1000000011; d += 2) trials.emplace_back(9000000000000000000, d);
  for (std::uint64_t d = 9999999991; d <= 10000000011; d += 2) trials.emplace_back(9000000000000000000, d);
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  trials.emplace_back(most, most - 4);
  trials.emplace_back(most, most - 2);
  trials.emplace_back(most, most);
  trials.emplace_back(7, 3);

  std::string kept = console_bytes([&](frame::Channel& con) {
    TraceLine line;
    for (auto [n, d] : trials) line.show(con, n, d);
  });
  std::string pieces = console_bytes([&](frame::Channel& con) {
    for (auto [n, d] : trials) frame::say(con, " n/ = "_t, n, " ;  noszti = "_t, d);
  });
  EXPECT_EQ(kept.size(), pieces.size());
  EXPECT_TRUE(kept == pieces) << "the first difference at byte "
                              << std::mismatch(kept.begin(), kept.end(), pieces.begin(), pieces.end()).first -
                                     kept.begin();
}

// A whole run on the typed bytes, through memory files; the console bytes.
std::string console_of_run(const std::string& typed) {
  frame::testing::Outcome o = frame::testing::run_in_memory(trialdiv::texts, dialogue, typed, "trialdiv");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.error, "");
  return o.console;
}

using u128 = unsigned __int128;

// Deterministic Miller-Rabin: these bases decide every 64-bit number.
bool is_prime(std::uint64_t n) {
  if (n < 2) return false;
  for (std::uint64_t p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37})
    if (n % p == 0) return n == p;
  std::uint64_t d = n - 1;
  int s = 0;
  for (; d % 2 == 0; d /= 2) ++s;
  auto power = [n](std::uint64_t b, std::uint64_t e) {
    std::uint64_t r = 1;
    for (b %= n; e > 0; e >>= 1, b = static_cast<std::uint64_t>(u128(b) * b % n))
      if (e & 1) r = static_cast<std::uint64_t>(u128(r) * b % n);
    return r;
  };
  for (std::uint64_t a : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
    std::uint64_t x = power(a, d);
    if (x == 1 || x == n - 1) continue;
    bool composite = true;
    for (int i = 1; i < s && composite; ++i) {
      x = static_cast<std::uint64_t>(u128(x) * x % n);
      composite = x != n - 1;
    }
    if (composite) return false;
  }
  return true;
}

// The prime powers of factor(n) multiply back to n, the primes are prime
// and increasing and every exponent is at least 1; none at all only for an
// odd prime (a power of two, 2 itself included, shows its factor 2).
void check_prime_powers(std::uint64_t n) {
  SCOPED_TRACE("n = " + std::to_string(n));
  const PrimePowers found = factor(n);
  if (found.count == 0) {
    EXPECT_TRUE(n % 2 == 1 && is_prime(n)) << "no prime power for a number that is not an odd prime";
    return;
  }
  u128 product = 1;
  for (int j = 0; j < found.count; ++j) {
    EXPECT_TRUE(is_prime(found.prime[j])) << found.prime[j];
    if (j > 0) {
      EXPECT_GT(found.prime[j], found.prime[j - 1]);
    }
    ASSERT_GE(found.exponent[j], 1);
    for (int i = 0; i < found.exponent[j]; ++i) {
      product *= found.prime[j];
      ASSERT_LE(product, u128(n));
    }
  }
  EXPECT_TRUE(product == u128(n)) << "the powers multiply back to n";
}

TEST(Factor, PrimePowersOfChosenNumbers) {
  using Powers = std::vector<std::pair<std::uint64_t, int>>;
  struct Case {
    std::uint64_t n;
    Powers powers;  // empty: the number is an odd prime
  };
  // clang-format off
  const Case cases[] = {
      {2, {{2, 1}}},
      {3, {}},
      {8, {{2, 3}}},
      {9, {{3, 2}}},
      {12, {{2, 2}, {3, 1}}},
      {14, {{2, 1}, {7, 1}}},
      {97, {}},
      {999999999989, {}},
      {4293001441, {{65521, 2}}},
      {1000000000000000000, {{2, 18}, {5, 18}}},
      {std::uint64_t{1} << 63, {{2, 63}}},
      {4052555153018976267, {{3, 39}}},
      // The product of the first 15 primes: the most distinct primes.
      {614889782588491410,
       {{2, 1}, {3, 1}, {5, 1}, {7, 1}, {11, 1}, {13, 1}, {17, 1}, {19, 1},
        {23, 1}, {29, 1}, {31, 1}, {37, 1}, {41, 1}, {43, 1}, {47, 1}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const PrimePowers found = factor(c.n);
    Powers powers;
    for (int j = 0; j < found.count; ++j) powers.emplace_back(found.prime[j], found.exponent[j]);
    EXPECT_EQ(powers, c.powers) << "n = " << c.n;
  }
}

TEST(Factor, PowersMultiplyBackToTheNumber) {
  for (std::uint64_t n = 2; n <= 30000; ++n) check_prime_powers(n);
  std::mt19937_64 random(20110102);
  // Below 10^12 the trials stay under 5*10^5 a number.
  for (int i = 0; i < 100; ++i)
    check_prime_powers(std::uniform_int_distribution<std::uint64_t>(2, 999999999999)(random));
  // Large numbers whose primes are small but the last, below 10^7.
  for (int i = 0; i < 300; ++i) {
    u128 n = std::uniform_int_distribution<std::uint64_t>(2, 9999999)(random);
    for (;;) {
      u128 next = n * std::uniform_int_distribution<std::uint64_t>(2, 3000)(random);
      if (next > u128(std::numeric_limits<std::uint64_t>::max())) break;
      n = next;
    }
    check_prime_powers(static_cast<std::uint64_t>(n));
  }
}

// The trials the trace shows, one pair (what is left, divisor) each: a
// divisor that divides is tried again with the smaller n and its bound.
TEST(Factor, TrialsOneByOne) {
  using Trials = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  struct Case {
    std::uint64_t n, ngyok;  // the bound shown after the halving
    Trials trials;
  };
  const Case cases[] = {
      {2, 1, {}},
      {8, 3, {}},
      {12, 3, {{3, 3}}},
      {14, 4, {{7, 3}}},
      {45, 7, {{45, 3}, {15, 3}}},
      {49, 7, {{49, 3}, {49, 5}, {49, 7}}},
      {97, 10, {{97, 3}, {97, 5}, {97, 7}, {97, 9}}},
      {3 * 101, 17, {{303, 3}, {101, 3}, {101, 5}, {101, 7}, {101, 9}}},
  };
  for (const Case& c : cases) {
    TrialDivision t = start_trial_division(c.n);
    EXPECT_EQ(t.ngyok, c.ngyok) << "n = " << c.n;
    Trials trials;
    while (trial_due(t)) {
      trials.emplace_back(t.n, t.divisor);
      try_divisor(t);
    }
    EXPECT_EQ(trials, c.trials) << "n = " << c.n;
  }
}

// Factors n in a whole run and checks the result the run shows: the prime
// powers multiply back to |n|, every prime is prime and greater than the one
// before, and the count of distinct primes is theirs; or n is shown as a
// prime and is one.
void check_factorization(std::int64_t n) {
  SCOPED_TRACE("n = " + std::to_string(n));
  std::uint64_t magnitude = n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  std::string typed = "\n";
  typed += std::to_string(n);
  typed += "\n\n\n";
  std::string console = console_of_run(typed);
  std::string heading = std::string(" A végeredmény: "_t.console) + "\r\n\r\n";
  std::size_t at = console.find(heading);
  ASSERT_NE(at, std::string::npos);
  at += heading.size();
  std::string_view rest = std::string_view(console).substr(at);

  if (rest.starts_with(std::string(" n PRÍMSZÁM "_t.console) + "\r\n")) {
    EXPECT_TRUE(is_prime(magnitude)) << "shown as a prime";
    return;
  }
  ASSERT_TRUE(rest.starts_with(" n = ")) << rest.substr(0, 40);
  std::string_view line = rest.substr(5, rest.find("\r\n") - 5);
  u128 product = 1;
  std::uint64_t previous = 0;
  int distinct = 0;
  while (!line.empty()) {
    std::size_t end = line.find(" * ");
    std::string_view power = line.substr(0, end);
    line = end == std::string_view::npos ? std::string_view() : line.substr(end + 3);
    std::size_t caret = power.find('^');
    std::uint64_t p = std::stoull(std::string(power.substr(0, caret)));
    int e = caret == std::string_view::npos ? 1 : std::stoi(std::string(power.substr(caret + 1)));
    if (caret != std::string_view::npos) {
      EXPECT_GT(e, 1) << "an exponent of 1 is not written";
    }
    EXPECT_TRUE(is_prime(p)) << p;
    EXPECT_GT(p, previous);
    previous = p;
    ++distinct;
    for (int i = 0; i < e; ++i) {
      product *= p;
      ASSERT_LE(product, u128(magnitude));
    }
  }
  EXPECT_TRUE(product == u128(magnitude)) << "the powers multiply back to |n|";
  std::string count_line = "\r\n\r\n";
  count_line += " n különböző prímosztóinak száma = "_t.console;
  count_line += std::to_string(distinct);
  count_line += "\r\n";
  EXPECT_NE(rest.find(count_line), std::string_view::npos) << "count " << distinct;
}

TEST(Factorization, SmallNumbersOfBothSigns) {
  for (std::int64_t n = 2; n <= 2000; ++n) check_factorization(n);
  for (std::int64_t n = -2; n >= -300; --n) check_factorization(n);
}

TEST(Factorization, LargeNumbersWithFewTrialDivisors) {
  std::vector<std::int64_t> numbers = {
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::int64_t>::max(),
      1000000000000000000,
      2147483647,            // prime
      4293001441,            // 65521^2
      6716429436647857500,   // k(k+1), the bound a tie
      4611686020574871552,   // 2^62 + 2^31
      -4052555153018976267,  // -3^39
  };
  // Products of small random factors and one random factor below 10^7:
  // every prime but the last is small, so the trace stays short.
  std::mt19937_64 random(20110101);
  for (int i = 0; i < 150; ++i) {
    u128 n = std::uniform_int_distribution<std::uint64_t>(2, 9999999)(random);
    for (;;) {
      u128 next = n * std::uniform_int_distribution<std::uint64_t>(2, 3000)(random);
      if (next > u128(std::numeric_limits<std::int64_t>::max())) break;
      n = next;
    }
    numbers.push_back(i % 2 ? static_cast<std::int64_t>(n) : -static_cast<std::int64_t>(n));
  }
  for (std::int64_t n : numbers) check_factorization(n);
}

}  // namespace
}  // namespace trialdiv
