// The Euclid routines called directly: tables of known results and stops,
// properties over random operands, and what the dialogue makes of a stop.
#include "crtmul/euclid.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>

#include "crtmul/crtmul.h"
#include "tests/support/in_memory_run.h"
#include "tests/support/temp_folder.h"

namespace crtmul {
namespace {

using numbers::Wide;
using numbers::operator""_t;
constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
// Consecutive Fibonacci numbers, the operands that need the most division
// steps: F(92) and F(91) need 90, the most for two positive 64-bit numbers.
constexpr std::int64_t f92 = 7540113804746346429, f91 = 4660046610375530309;

// An outcome as text, for tables: the value, "x, y", or the reason to stop.
std::string describe(Stop stop) {
  switch (stop) {
    case Stop::step_limit: return "step limit";
    case Stop::no_solution: return "no solution";
    case Stop::too_large: return "too large";
  }
  return "?";
}
std::string describe(const Outcome<std::int64_t>& outcome) {
  if (const Stop* stop = std::get_if<Stop>(&outcome)) return describe(*stop);
  return std::to_string(std::get<std::int64_t>(outcome));
}
std::string describe(const Outcome<Solution>& outcome) {
  if (const Stop* stop = std::get_if<Stop>(&outcome)) return describe(*stop);
  const Solution s = std::get<Solution>(outcome);
  return std::to_string(s.x) + ", " + std::to_string(s.y);
}

TEST(Gcd, LastNonZeroRemainderLargerOperandFirst) {
  struct Case {
    std::int64_t a, b;
    const char* gcd;
  };
  for (Case c : {Case{12, 18, "6"}, Case{18, 12, "6"}, Case{7, 0, "7"}, Case{0, 7, "7"},
                 Case{1, 1000000000000000000, "1"}, Case{0, 0, "0"}, Case{5, 5, "5"},
                 // The one negative modulus that the sign change leaves.
                 Case{min64, 2, "2"}, Case{min64, 5, "-1"}, Case{min64, 3, "1"}, Case{min64, 0, "-9223372036854775808"},
                 Case{f92, f91, "1"}})  // 90 division steps, below the limit
    EXPECT_EQ(describe(gcd(c.a, c.b)), c.gcd) << c.a << ", " << c.b;
}

TEST(LinearEquation, BackSubstitutionThroughTheQuotients) {
  struct Case {
    std::int64_t a, b, w;
    const char* solution;
  };
  for (Case c : {Case{2, -3, 1, "-1, -1"},  // g = -1 after three division steps
                 Case{1, -5, 1, "1, 0"},    // r_1 divides r_0 after one step
                 Case{0, -1, 1, "0, -1"},   // the auxiliary congruence of a modulus 1
                 Case{3, 7, 1, "-2, 1"},    // exchanged operands get their own coefficients back
                 Case{4, 6, 10, "-5, 5"},   // w a multiple of the gcd 2
                 Case{9, 0, 18, "2, 0"},    // b = 0: g = a
                 Case{0, 0, 0, "0, 0"},     // g = 0, and w = 0 is its multiple
                 Case{2, 4, 1, "no solution"}, Case{4, 6, -3, "no solution"}, Case{0, 0, 5, "no solution"},
                 // The solution for w = g times a huge w / g: no longer 64 bits.
                 Case{3, 7, max64, "too large"}, Case{2, -3, min64, "too large"},
                 Case{min64, -1, min64, "too large"},  // y = -2^63 / -1
                 Case{3, 7, max64 / 2, "-9223372036854775806, 4611686018427387903"}})
    EXPECT_EQ(describe(linear_equation(c.a, c.b, c.w)), c.solution) << c.a << ", " << c.b << ", " << c.w;
}

TEST(StepLimit, TheLastStepAllowedStopsBothRoutines) {
  struct Case {
    std::int64_t a, b;
    int steps;  // the division steps the operands need
  };
  for (Case c : {Case{18, 12, 2}, Case{12, 18, 2}, Case{1, 1000000000000000000, 1}, Case{2, -3, 3},
                 Case{89, 55, 9},  // F(11), F(10)
                 Case{f92, f91, 90},
                 // |a| below |b|: the first step only exchanges them.
                 Case{f91, -f92, 91}}) {
    const std::string g = describe(gcd(c.a, c.b));
    const std::string s = describe(linear_equation(c.a, c.b, 1));
    EXPECT_EQ(describe(gcd(c.a, c.b, c.steps)), "step limit") << c.a << ", " << c.b;
    EXPECT_EQ(describe(gcd(c.a, c.b, c.steps + 1)), g) << c.a << ", " << c.b;
    EXPECT_EQ(describe(linear_equation(c.a, c.b, 1, c.steps)), "step limit") << c.a << ", " << c.b;
    EXPECT_EQ(describe(linear_equation(c.a, c.b, 1, c.steps + 1)), s) << c.a << ", " << c.b;
  }
  // No step needed: no limit reached.
  EXPECT_EQ(describe(gcd(7, 0, 1)), "7");
  EXPECT_EQ(describe(linear_equation(9, 0, 18, 1)), "2, 0");
}

// The steps that a pair needs, found by raising the limit until it is not
// reached; both routines must agree.
int steps_needed(std::int64_t a, std::int64_t b) {
  for (int limit = 1; limit <= step_limit; ++limit) {
    const bool gcd_stopped = std::holds_alternative<Stop>(gcd(a, b, limit));
    EXPECT_EQ(gcd_stopped, describe(linear_equation(a, b, 0, limit)) == "step limit") << a << ", " << b;
    if (!gcd_stopped) return limit - 1;
  }
  return step_limit;
}

TEST(Gcd, IsTheGreatestCommonDivisorOfRandomOperands) {
  std::mt19937_64 random(20110101);
  std::uniform_int_distribution<std::int64_t> any(min64 + 1, max64);
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t a = i % 2 ? any(random) : any(random) % 100000, b = any(random);
    const Outcome<std::int64_t> outcome = gcd(a, b);
    ASSERT_TRUE(std::holds_alternative<std::int64_t>(outcome)) << a << ", " << b;
    const std::int64_t g = std::get<std::int64_t>(outcome);
    if (g != 0) {
      EXPECT_EQ(a % g, 0) << a << ", " << b;
      EXPECT_EQ(b % g, 0) << a << ", " << b;
    }
    EXPECT_EQ(g < 0 ? -g : g, std::gcd(a, b)) << a << ", " << b;
    if (i % 10 == 0) {
      EXPECT_LE(steps_needed(a, b), 91) << a << ", " << b;
    }
  }
}

TEST(LinearEquation, SolvesEveryEquationWhoseRightSideIsAMultipleOfTheGcd) {
  std::mt19937_64 random(20110101);
  std::uniform_int_distribution<std::int64_t> any(min64 + 1, max64);
  std::uniform_int_distribution<std::int64_t> modulus(1, 1000000000000000000);
  std::uniform_int_distribution<std::int64_t> small(-1000, 1000);
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t a = i % 2 ? any(random) : any(random) % 100000, b = any(random);
    const std::int64_t g = std::get<std::int64_t>(gcd(a, b));
    // w = g always has a solution in 64 bits.
    const Outcome<Solution> at_gcd = linear_equation(a, b, g);
    ASSERT_TRUE(std::holds_alternative<Solution>(at_gcd)) << a << ", " << b << ": " << describe(at_gcd);
    const Solution s = std::get<Solution>(at_gcd);
    EXPECT_TRUE(Wide{a} * s.x + Wide{b} * s.y == g) << a << ", " << b << ": " << s.x << ", " << s.y;

    // Any other multiple: a solution that holds exactly, or too large for
    // 64 bits; a right side between two multiples has none.
    const std::int64_t most = max64 / std::max<std::int64_t>(1, g < 0 ? -g : g);  // |k| for which g*k fits
    std::uniform_int_distribution<std::int64_t> multiplier(-most, most);
    const std::int64_t k = i % 3 ? std::clamp(small(random), -most, most) : multiplier(random);
    const std::int64_t w = g * k;
    const Outcome<Solution> at_multiple = linear_equation(a, b, w);
    if (const Solution* t = std::get_if<Solution>(&at_multiple)) {
      EXPECT_TRUE(Wide{a} * t->x + Wide{b} * t->y == w) << a << ", " << b << ", " << w;
    } else {
      EXPECT_TRUE(k != 1 && k != -1 && std::get<Stop>(at_multiple) == Stop::too_large) << a << ", " << b << ", " << w;
    }
    if (g > 1 && w < max64) {
      EXPECT_EQ(describe(linear_equation(a, b, w + 1)), "no solution") << a << ", " << b << ", " << w + 1;
    }

    // The auxiliary congruence c*y = 1 (mod m), as the solution calls it.
    const std::int64_t m = modulus(random), c = any(random) % m;
    if (std::get<std::int64_t>(gcd(c, m)) != 1) continue;
    const Outcome<Solution> inverse = linear_equation(c < 0 ? c + m : c, -m, 1);
    ASSERT_TRUE(std::holds_alternative<Solution>(inverse)) << c << " mod " << m;
    const Solution u = std::get<Solution>(inverse);
    EXPECT_TRUE(Wide{c < 0 ? c + m : c} * u.x - Wide{m} * u.y == 1) << c << " mod " << m;
  }
}

// What the dialogue does with a stop, whatever its reason: the console line,
// then the immediate end, leaving the report file unclosed.
std::string report_path;
std::function<void(frame::Run&)> stopping_call;

void report_then_stop(frame::Run& run) {
  run.report.create(report_path);
  for (int i = 0; i < 10; ++i) say(run.report, "a line of the report"_t);
  say(run.console, "before"_t);
  stopping_call(run);
  say(run.console, "never"_t);
}

TEST(Stop, EndsTheRunAtOnceLeavingTheReportUnclosed) {
  struct Case {
    const char* what;
    std::function<void(frame::Run&)> call;
  };
  const support::TempFolder folder("crtmul_immediate_end");
  report_path = (folder.path() / "report.txt").string();
  for (const Case& c : {
           Case{"no solution", [](frame::Run& run) { result_or_end(run, linear_equation(2, 4, 1)); }},
           Case{"linear equation at the step limit",
                [](frame::Run& run) { result_or_end(run, linear_equation(2, -3, 1, 3)); }},
           Case{"gcd at the step limit", [](frame::Run& run) { result_or_end(run, gcd(18, 12, 2)); }},
           Case{"too large", [](frame::Run& run) { result_or_end(run, linear_equation(3, 7, max64)); }},
       }) {
    stopping_call = c.call;
    int in = frame::testing::memory_file(""), out = frame::testing::memory_file(""),
        err = frame::testing::memory_file("");
    int code = frame::run_program(crtmul::texts, report_then_stop, "crtmul", frame::Descriptors{in, out, err});
    EXPECT_EQ(code, 0) << c.what;
    std::string console = frame::testing::read_all(out);
    EXPECT_EQ(console, "before\r\n t\xA3l sok l\x82p\x82s\r\n") << c.what;
    EXPECT_EQ(::lseek(err, 0, SEEK_END), 0) << c.what;
    ::close(in);
    ::close(out);
    ::close(err);
    // 220 bytes were written: only the first whole block of 128 is in the file.
    EXPECT_EQ(std::filesystem::file_size(report_path), 128u) << c.what;
  }
}

}  // namespace
}  // namespace crtmul
