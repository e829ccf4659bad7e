// The arithmetic of gcdeq on its own: the division loop's step table, the
// back-substitution's chain and the Diophantine solution, on the worked
// example, the edge cases of the step count, and random numbers up to the
// 64-bit extremes.
#include "gcdeq/euclid.h"
#include "gcdeq/test_arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

using gcdeq::Wide;
using gcdeq::testing::decimal;
using gcdeq::testing::gcd64;
using gcdeq::testing::magnitude64;
using gcdeq::testing::solves;
using std::int64_t;

constexpr int64_t min64 = std::numeric_limits<int64_t>::min();
constexpr int64_t max64 = std::numeric_limits<int64_t>::max();

// Numbers from one digit to 10^18 and the 64-bit limits, with random signs.
class Numbers {
 public:
  explicit Numbers(std::uint64_t seed) : random_(seed) {}
  int64_t next() {
    const std::uint64_t limits[] = {
        9, 999, 99999999, 999999999999, 1000000000000000000, static_cast<std::uint64_t>(max64)};
    const std::uint64_t limit = limits[random_() % 6];
    if (random_() % 16 == 0) return random_() % 2 ? min64 : max64;
    const auto v = static_cast<int64_t>(random_() % (limit + 1));
    return random_() % 2 ? -v : v;
  }
  std::uint64_t raw() { return random_(); }

 private:
  std::mt19937_64 random_;
};

// Every step a true division on the previous divisor and remainder, its
// coefficients giving its remainder, ending in remainder 0 at the gcd.
void check_division(int64_t a, int64_t b) {
  SCOPED_TRACE("a=" + decimal(a) + " b=" + decimal(b));
  const gcdeq::Division division = gcdeq::divide(a, b);
  const Wide larger = std::max(magnitude64(a), magnitude64(b)), smaller = std::min(magnitude64(a), magnitude64(b));
  EXPECT_EQ(division.first, larger);
  EXPECT_EQ(division.second, smaller);
  EXPECT_EQ(division.exchanged, magnitude64(b) > magnitude64(a));
  EXPECT_EQ(division.gcd, Wide(gcd64(magnitude64(a), magnitude64(b))));
  EXPECT_LE(division.steps.size(), 90u);

  Wide dividend = larger, divisor = smaller;
  for (const gcdeq::DivisionStep& step : division.steps) {
    EXPECT_EQ(step.dividend, dividend);
    EXPECT_EQ(step.divisor, divisor);
    EXPECT_EQ(step.dividend, step.quotient * step.divisor + step.remainder);
    EXPECT_TRUE(0 <= step.remainder && step.remainder < step.divisor);
    EXPECT_EQ(step.kszi * larger + step.zeta * smaller, step.remainder);
    dividend = step.divisor;
    divisor = step.remainder;
  }
  EXPECT_EQ(divisor, 0);
  EXPECT_EQ(dividend, division.gcd);
  const gcdeq::Coefficients c = division.coefficients;
  EXPECT_EQ(c.of_first * larger + c.of_second * smaller, division.gcd);
}

// Every line of the chain states a true equation for d, before and after
// its remainder is replaced; the lines walk the steps backwards from the
// third last; the result is the division loop's own pair.
void check_back_substitution(int64_t a, int64_t b) {
  SCOPED_TRACE("a=" + decimal(a) + " b=" + decimal(b));
  const gcdeq::Division division = gcdeq::divide(a, b);
  const gcdeq::BackSubstitution back = gcdeq::back_substitute(division);
  const Wide d = division.gcd;
  const std::size_t n = division.steps.size();
  ASSERT_EQ(back.lines.size(), n < 2 ? 0 : n - 2);
  for (std::size_t i = 0; i < back.lines.size(); ++i) {
    const gcdeq::Substitution& line = back.lines[i];
    const gcdeq::DivisionStep& step = line.replaced;
    EXPECT_EQ(step.remainder, division.steps[n - 3 - i].remainder);
    EXPECT_EQ(step.divisor, division.steps[n - 3 - i].divisor);
    EXPECT_EQ(line.u * step.divisor + line.v * step.remainder, d);
    EXPECT_EQ(line.u * step.divisor + line.v * (step.dividend - step.quotient * step.divisor), d);
  }
  EXPECT_EQ(back.result.of_first * division.first + back.result.of_second * division.second, d);
  EXPECT_EQ(back.result.of_first, division.coefficients.of_first);
  EXPECT_EQ(back.result.of_second, division.coefficients.of_second);
}

TEST(GcdeqDivision, WorkedExampleStepByStep) {
  const gcdeq::Division division = gcdeq::divide(240, 46);
  using Row = std::vector<Wide>;  // dividend divisor quotient remainder kszi zeta
  const std::vector<Row> expected = {
      {240, 46, 5, 10, 1, -5}, {46, 10, 4, 6, -4, 21}, {10, 6, 1, 4, 5, -26},
      {6, 4, 1, 2, -9, 47},    {4, 2, 2, 0, 23, -120},
  };
  ASSERT_EQ(division.steps.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const gcdeq::DivisionStep& s = division.steps[i];
    EXPECT_EQ((Row{s.dividend, s.divisor, s.quotient, s.remainder, s.kszi, s.zeta}), expected[i]) << "step " << i + 1;
  }
  EXPECT_EQ(division.gcd, 2);
  EXPECT_EQ(division.coefficients.of_first, -9);
  EXPECT_EQ(division.coefficients.of_second, 47);
  EXPECT_FALSE(division.exchanged);
}

// Few steps: none when the smaller number is 0, one when it divides the
// larger, and the most for consecutive Fibonacci numbers, 90 for the largest
// pair below 2^63.
TEST(GcdeqDivision, StepCountAtTheEdges) {
  const int64_t fibonacci_91 = 4660046610375530309, fibonacci_92 = 7540113804746346429;
  const struct {
    int64_t a, b;
    std::size_t steps;
    Wide gcd;
  } cases[] = {
      {7, 0, 0, 7},
      {0, -7, 0, 7},
      {0, 0, 0, 0},
      {min64, 0, 0, Wide(1) << 63},
      {5, 5, 1, 5},
      {-3, 12, 1, 3},
      {min64, min64, 1, Wide(1) << 63},
      {min64, 1, 1, 1},
      {2, 3, 2, 1},
      {fibonacci_92, fibonacci_91, 90, 1},
      {-fibonacci_91, fibonacci_92, 90, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("a=" + decimal(c.a) + " b=" + decimal(c.b));
    const gcdeq::Division division = gcdeq::divide(c.a, c.b);
    EXPECT_EQ(division.steps.size(), c.steps);
    EXPECT_EQ(division.gcd, c.gcd);
    check_division(c.a, c.b);
    check_back_substitution(c.a, c.b);
  }
}

TEST(GcdeqDivision, TrueStepsOverRandomNumbersAndTheExtremes) {
  const int64_t extremes[][2] = {{min64, max64}, {max64, max64 - 1}, {-1, min64}, {min64, 6}, {3000000000, 9000000000}};
  for (const auto& e : extremes) check_division(e[0], e[1]);
  Numbers numbers(20100102);
  for (int n = 0; n < 2000 && !::testing::Test::HasFailure(); ++n) check_division(numbers.next(), numbers.next());
}

TEST(GcdeqBackSubstitution, WorkedExampleChain) {
  const gcdeq::BackSubstitution back = gcdeq::back_substitute(gcdeq::divide(240, 46));
  using Row = std::vector<Wide>;  // u, v, and the replaced step's dividend divisor quotient remainder
  const std::vector<Row> expected = {{1, -1, 10, 6, 1, 4}, {-1, 2, 46, 10, 4, 6}, {2, -9, 240, 46, 5, 10}};
  ASSERT_EQ(back.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const gcdeq::Substitution& l = back.lines[i];
    EXPECT_EQ((Row{l.u, l.v, l.replaced.dividend, l.replaced.divisor, l.replaced.quotient, l.replaced.remainder}),
              expected[i])
        << "line " << i + 1;
  }
  EXPECT_EQ(back.result.of_first, -9);
  EXPECT_EQ(back.result.of_second, 47);
}

TEST(GcdeqBackSubstitution, TrueChainAndTheLoopsPairOverRandomNumbers) {
  Numbers numbers(20100103);
  for (int n = 0; n < 2000 && !::testing::Test::HasFailure(); ++n)
    check_back_substitution(numbers.next(), numbers.next());
}

TEST(GcdeqSolution, NormalisedToANonNegativeRightSide) {
  const struct {
    Wide A, B, C, nA, nB, nC;
  } cases[] = {
      {240, 46, 6, 240, 46, 6},
      {240, 46, -6, -240, -46, 6},
      {-3, 7, 0, -3, 7, 0},
      {min64, 1, min64, Wide(1) << 63, -1, Wide(1) << 63},
  };
  for (const auto& c : cases) {
    const gcdeq::Equation e = gcdeq::normalised(c.A, c.B, c.C);
    EXPECT_EQ(e.A, c.nA);
    EXPECT_EQ(e.B, c.nB);
    EXPECT_EQ(e.C, c.nC);
  }
}

// The solution of A*x + B*y = C by one way's coefficients, or none.
std::optional<gcdeq::Solution> solution(int64_t A, int64_t B, int64_t C, bool back) {
  const gcdeq::Equation equation = gcdeq::normalised(A, B, C);
  const gcdeq::Division division = gcdeq::divide(equation.A, equation.B);
  const gcdeq::Coefficients c = back ? gcdeq::back_substitute(division).result : division.coefficients;
  return gcdeq::solve(equation, division, c);
}

TEST(GcdeqSolution, WorkedExampleAndTheCasesWithoutOne) {
  const std::optional<gcdeq::Solution> s = solution(240, 46, 6, true);
  ASSERT_TRUE(s);
  EXPECT_EQ((std::vector<Wide>{s->cA, s->cB, s->x0, s->y0, s->x_step, s->y_step}),
            (std::vector<Wide>{-9, 47, -27, 141, 23, 120}));
  const int64_t without[][3] = {{4, 6, 7}, {240, 46, -5}, {0, 0, 0}, {0, 0, 1}, {min64, min64, 1}, {0, 6, 3}};
  for (const auto& e : without) {
    EXPECT_FALSE(solution(e[0], e[1], e[2], false)) << decimal(e[0]) << " " << decimal(e[1]) << " " << decimal(e[2]);
    EXPECT_FALSE(solution(e[0], e[1], e[2], true)) << decimal(e[0]) << " " << decimal(e[1]) << " " << decimal(e[2]);
  }
}

// Both ways give the same solution; it solves the equation as typed, and so
// does the general solution for every k tried, with the smallest steps.
void check_solution(int64_t A, int64_t B, int64_t C) {
  SCOPED_TRACE("A=" + decimal(A) + " B=" + decimal(B) + " C=" + decimal(C));
  const std::optional<gcdeq::Solution> direct = solution(A, B, C, false), back = solution(A, B, C, true);
  const std::uint64_t g = gcd64(magnitude64(A), magnitude64(B));
  const bool solvable = g != 0 && Wide(C) % Wide(g) == 0;
  ASSERT_EQ(direct.has_value(), solvable);
  ASSERT_EQ(back.has_value(), solvable);
  if (!solvable) return;
  EXPECT_EQ((std::vector<Wide>{back->cA, back->cB, back->x0, back->y0, back->x_step, back->y_step}),
            (std::vector<Wide>{direct->cA, direct->cB, direct->x0, direct->y0, direct->x_step, direct->y_step}));

  const gcdeq::Solution& s = *direct;
  const gcdeq::Equation e = gcdeq::normalised(A, B, C);
  EXPECT_EQ(s.cA * e.A + s.cB * e.B, Wide(g));
  EXPECT_TRUE(solves(A, B, C, s.x0, s.y0));
  EXPECT_EQ(Wide(A) * s.x_step, Wide(B) * s.y_step);
  for (Wide k : {-3, -1, 1, 2, 1000})
    EXPECT_TRUE(solves(A, B, C, s.x0 + k * s.x_step, s.y0 - k * s.y_step)) << "k=" << decimal(k);
  EXPECT_EQ(s.x_step < 0 ? -s.x_step : s.x_step, Wide(magnitude64(B) / g));
  EXPECT_EQ(s.y_step < 0 ? -s.y_step : s.y_step, Wide(magnitude64(A) / g));
}

TEST(GcdeqSolution, BothWaysAgreeAndSolveTheExtremes) {
  // clang-format off
  const int64_t cases[][3] = {
      {-3, -7, 1},       {-3, 7, 1},         {3, -7, 1},          {0, 5, 10},          {5, 0, -10},
      {0, min64, min64}, {min64, 0, 0},      {min64, min64, min64}, {min64, max64, min64}, {min64, max64, max64},
      {max64, max64 - 1, min64}, {min64, 3, min64 + 1}, {1, min64, max64}, {-1, -1, min64}, {min64, -2, 6},
  };
  // clang-format on
  for (const auto& c : cases) check_solution(c[0], c[1], c[2]);
}

// Random equations, the right side mostly a multiple of the gcd.
TEST(GcdeqSolution, BothWaysAgreeAndSolveRandomEquations) {
  Numbers numbers(20100104);
  for (int n = 0; n < 3000 && !::testing::Test::HasFailure(); ++n) {
    const int64_t A = numbers.next(), B = numbers.next();
    int64_t C = numbers.next();
    const std::uint64_t g = gcd64(magnitude64(A), magnitude64(B));
    if (g != 0 && numbers.raw() % 8 != 0) C = static_cast<int64_t>(Wide(C) / Wide(g) * Wide(g));
    check_solution(A, B, C);
  }
}

}  // namespace
