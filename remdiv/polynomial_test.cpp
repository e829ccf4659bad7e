// The arithmetic of remdiv called directly: the true degree, the division's
// identity and degrees over random polynomials, its 80-bit rounding rules,
// and the error that stops it.
#include "remdiv/polynomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace remdiv {
namespace {

using numbers::Extended;

Polynomial polynomial(const std::vector<double>& lowest_first) {
  Polynomial a;
  for (std::size_t i = 0; i < lowest_first.size(); ++i) a.at[i] = lowest_first[i];
  a.degree = true_degree(a.at);
  return a;
}

// The double nearest to 10^-10 lies just above it and counts; the one
// below it does not.
TEST(TrueDegree, HighestPositionAbove10ToTheMinus10) {
  struct Case {
    std::vector<double> lowest_first;
    std::int32_t degree;
  };
  std::vector<double> only_x60(61, 0.0);
  only_x60[60] = -1.0;
  for (const Case& c :
       {Case{{}, 0}, Case{{5.0}, 0}, Case{{0.0, 1.0}, 1}, Case{{1.0, 2e-10}, 1}, Case{{1.0, 1.0, 9e-11}, 1},
        Case{{1.0, 1.0, -9e-11, -1e-300}, 1}, Case{{1e-11, 1e-11, 1e-11}, 0}, Case{{0.0, 0.0, -2e-10, 1e-10}, 3},
        Case{{0.0, 0.0, -2e-10, std::nextafter(1e-10, 0.0)}, 2}, Case{only_x60, 60}})
    EXPECT_EQ(true_degree(polynomial(c.lowest_first).at), c.degree) << ::testing::PrintToString(c.lowest_first);
}

using Whole = std::vector<std::int64_t>;  // position i: coefficient of x^i, 61 positions

std::int32_t degree_of(const Whole& a) {
  for (std::int32_t i = max_degree; i > 0; --i)
    if (a[static_cast<std::size_t>(i)] != 0) return i;
  return 0;
}

Polynomial from_whole(const Whole& a) {
  Polynomial p;
  for (std::size_t i = 0; i < a.size(); ++i) p.at[i] = static_cast<double>(a[i]);
  p.degree = degree_of(a);
  return p;
}

// The steps as the dialogue shows them: one per quotient power from n - m
// down, the first on the dividend itself, each term the quotient's
// coefficient, and each eliminated term exactly 0.0 in the next working
// polynomial.
void expect_steps_of(const LongDivision& division, const Polynomial& p, const Polynomial& q) {
  const auto count = static_cast<std::size_t>(p.degree < q.degree ? 0 : p.degree - q.degree + 1);
  ASSERT_EQ(division.steps.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    const DivisionStep& step = division.steps[i];
    EXPECT_EQ(step.power, division.quotient.degree - static_cast<std::int32_t>(i));
    EXPECT_EQ(step.term, division.quotient.at[step.power]);
    EXPECT_EQ(step.working_degree, true_degree(step.working));
    if (i + 1 < count) {
      EXPECT_EQ(division.steps[i + 1].working[step.power + q.degree], 0.0);
    }
  }
  if (count > 0) {
    EXPECT_EQ(division.steps[0].working, p.at);
    EXPECT_EQ(division.steps[0].working_degree, p.degree);
  }
}

// The dividend is made as q*s + r from a quotient s and a remainder r of
// degree below m, with small whole coefficients and a divisor led by 1 or
// -1: every value of the division is then a whole number held exactly, so
// the division must give back exactly s and r, the only pair with
// p = q*s + r and r of degree below q's. Degrees run over the whole range,
// the dividend's sometimes below the divisor's.
TEST(Divide, WholeNumbersGiveBackTheQuotientAndRemainderExactly) {
  std::mt19937 gen(20110101);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  for (int round = 0; round < 2000; ++round) {
    const int m = uniform(1, round % 2 ? 60 : 6);
    Whole q(61, 0), s(61, 0), r(61, 0), p(61, 0);
    for (int i = 0; i < m; ++i) q[static_cast<std::size_t>(i)] = uniform(-6, 6);
    q[static_cast<std::size_t>(m)] = uniform(0, 1) ? 1 : -1;
    if (uniform(0, 4) > 0) {
      const int top = uniform(0, max_degree - m);
      for (int k = 0; k <= top; ++k) s[static_cast<std::size_t>(k)] = uniform(-6, 6);
      s[static_cast<std::size_t>(top)] = uniform(0, 1) ? uniform(1, 6) : uniform(-6, -1);
    }
    for (int i = 0; i < m; ++i) r[static_cast<std::size_t>(i)] = uniform(0, 2) ? uniform(-6, 6) : 0;
    p = r;
    for (int i = 0; i <= m; ++i)
      for (int k = 0; k + i <= max_degree; ++k)
        p[static_cast<std::size_t>(k + i)] += q[static_cast<std::size_t>(i)] * s[static_cast<std::size_t>(k)];
    SCOPED_TRACE("round " + std::to_string(round));

    const Polynomial dividend = from_whole(p), divisor = from_whole(q);
    const LongDivision division = divide(dividend, divisor);
    ASSERT_FALSE(division.stop);
    EXPECT_EQ(division.quotient.at, from_whole(s).at);
    EXPECT_EQ(division.quotient.degree, dividend.degree < m ? 0 : dividend.degree - m);
    EXPECT_EQ(division.remainder.at, from_whole(r).at);
    EXPECT_EQ(division.remainder.degree, degree_of(r));
    EXPECT_LT(division.remainder.degree, m);
    expect_steps_of(division, dividend, divisor);
  }
}

// Real coefficients of every size from 10^-3 to 10^3: the remainder is of
// degree below the divisor's, its positions from m up exactly 0.0, and
// p = q*s + r holds up to the rounding of the steps (relative to the
// magnitudes that meet at each position) and the residues below 10^-10
// that the remainder leaves out.
TEST(Divide, RealCoefficientsLeaveARemainderBelowTheDivisorsDegree) {
  std::mt19937 gen(852);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  auto coefficient = [&] {
    const double mantissa = std::uniform_real_distribution<double>(0.5, 1.0)(gen);
    return (uniform(0, 1) ? 1 : -1) * std::ldexp(mantissa, uniform(-10, 10));
  };
  for (int round = 0; round < 2000; ++round) {
    Polynomial p, q;
    p.degree = uniform(0, 20);
    q.degree = uniform(1, 8);
    for (std::int32_t i = 0; i <= p.degree; ++i) p.at[i] = uniform(0, 5) ? coefficient() : 0.0;
    for (std::int32_t i = 0; i <= q.degree; ++i) q.at[i] = uniform(0, 5) ? coefficient() : 0.0;
    p.at[p.degree] = coefficient();
    q.at[q.degree] = std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(gen), uniform(0, 4));
    SCOPED_TRACE("round " + std::to_string(round));

    const LongDivision division = divide(p, q);
    ASSERT_FALSE(division.stop);
    const Polynomial& s = division.quotient;
    const Polynomial& r = division.remainder;
    EXPECT_LT(r.degree, q.degree);
    for (std::int32_t i = q.degree; i <= max_degree; ++i) EXPECT_EQ(r.at[i], 0.0) << i;
    for (std::int32_t i = 0; i <= max_degree; ++i) {
      Extended sum = r.at[i], magnitude = std::fabs(p.at[i]);
      for (std::int32_t j = 0; j <= q.degree && j <= i; ++j) {
        sum += Extended(q.at[j]) * s.at[i - j];
        magnitude += numbers::fabs(Extended(q.at[j]) * s.at[i - j]);
      }
      EXPECT_LE(numbers::fabs(sum - p.at[i]), 1e-12 * magnitude + 1e-10) << "x^" << i;
    }
    expect_steps_of(division, p, q);
  }
}

// The rounding rules, each on a case where another rule gives another
// value.
TEST(Divide, RoundsLikeTheEightyBitArithmetic) {
  // The quotient term is formed in 80 bits and then stored as a double:
  // twice rounded, one unit below the correctly rounded double quotient.
  const double a = 0x1.4e74ea48615cdp+0, b = 0x1.d5647e42556d4p+0;
  ASSERT_EQ(a / b, 0x1.6cd0d9d257357p-1);
  EXPECT_EQ(divide(polynomial({0.0, a}), polynomial({1.0, b})).quotient.at[0], 0x1.6cd0d9d257356p-1);

  // The product stays in 80 bits: (1 + 2^-30)(1 - 2^-30) = 1 - 2^-60, which
  // a double product would round to 1, so the remainder keeps 2^-60.
  const LongDivision residue = divide(polynomial({1.0, 1.0 - 0x1p-30}), polynomial({1.0 + 0x1p-30, 1.0}));
  EXPECT_EQ(residue.quotient.at[0], 1.0 - 0x1p-30);
  EXPECT_EQ(residue.remainder.at[0], 0x1p-60);
  EXPECT_EQ(residue.remainder.degree, 0);

  // The eliminated term is set to exactly 0.0: 3e20 - 7 * (3e20 / 7) leaves
  // a rounding noise far above 10^-10, which would otherwise make a
  // remainder of the divisor's degree.
  const LongDivision large = divide(polynomial({0.0, 3e20}), polynomial({1.0, 7.0}));
  const Extended noise = Extended(3e20) - Extended(7) * large.quotient.at[0];
  ASSERT_GT(numbers::fabs(noise), 1);
  EXPECT_EQ(large.remainder.at[1], 0.0);
  EXPECT_EQ(large.remainder.degree, 0);
}

// A dividend of degree below the divisor's: no step, the quotient the
// constant 0, the remainder the dividend up to its true degree, without the
// residues above it that count as zero.
TEST(Divide, DividendBelowTheDivisorsDegreeIsTheRemainder) {
  const LongDivision division = divide(polynomial({-4.0, 2.5, 0.0, 1e-11}), polynomial({1.0, 0.0, 1.0}));
  EXPECT_TRUE(division.steps.empty());
  EXPECT_FALSE(division.stop);
  EXPECT_EQ(division.quotient.at, Coefficients{});
  EXPECT_EQ(division.quotient.degree, 0);
  EXPECT_EQ(division.remainder.at, polynomial({-4.0, 2.5}).at);
  EXPECT_EQ(division.remainder.degree, 1);
}

// Steps go on after the working polynomial drops below the divisor's
// degree: x^3 : x^2 leaves 0 after its first step, and the second finds
// the quotient term 0 on a working polynomial of degree 0.
TEST(Divide, CarriesOutTheStepsBelowTheDivisorsDegree) {
  const LongDivision division = divide(polynomial({0.0, 0.0, 0.0, 1.0}), polynomial({0.0, 0.0, 1.0}));
  ASSERT_EQ(division.steps.size(), 2U);
  EXPECT_EQ(division.steps[0].working_degree, 3);
  EXPECT_EQ(division.steps[1].working_degree, 0);
  EXPECT_EQ(division.steps[1].term, 0.0);
  EXPECT_EQ(division.quotient.at, polynomial({0.0, 1.0}).at);
  EXPECT_EQ(division.remainder.at, Coefficients{});
}

// A value beyond the double range stops the division with the overflow:
// in a quotient term, before its step is recorded (the first step or a
// later one); in an elimination, after it.
TEST(Divide, StopsAtAValueBeyondTheDoubleRange) {
  struct Case {
    std::vector<double> p, q;
    std::size_t steps_recorded;
  };
  for (const Case& c : {Case{{0.0, 1e300}, {1.0, 2e-10}, 0}, Case{{0.0, 0.0, 1.0}, {1e300, 2e-10}, 1},
                        Case{{0.0, 0.0, 1.0}, {-1e298, 2e-10}, 1}, Case{{0.0, 0.0, 1.0, 1.0}, {-1e200, 1.0}, 2}}) {
    SCOPED_TRACE(::testing::PrintToString(c.p) + " : " + ::testing::PrintToString(c.q));
    const LongDivision division = divide(polynomial(c.p), polynomial(c.q));
    ASSERT_TRUE(division.stop);
    EXPECT_EQ(division.stop->kind, numbers::ErrorKind::float_overflow);
    EXPECT_EQ(division.stop->message, "Floating point overflow");
    EXPECT_EQ(division.steps.size(), c.steps_recorded);
  }
}

}  // namespace
}  // namespace remdiv
