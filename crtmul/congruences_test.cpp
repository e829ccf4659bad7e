/*
 * Checks the arithmetic on two small systems worked by hand, then at the edges of the number
 * range. The solving tests fill the tables through system_of, put in the quotients and auxiliary
 * solutions themselves, and follow them through the sum and the least residue. Wide values are
 * compared inside EXPECT_TRUE, so GoogleTest need not print them.
 */
#include "crtmul/congruences.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace crtmul {
namespace {

constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();

Task system_of(std::initializer_list<std::int64_t> residues, std::initializer_list<std::int64_t> moduli) {
  Task t;
  for (std::int64_t a : residues) t.a[++t.n] = a;
  // Counting starts again so that each modulus lands beside its residue; both lists must be
  // equally long, since n ends as the number of moduli.
  t.n = 0;
  for (std::int64_t m : moduli) t.m[++t.n] = m;
  return t;
}

// x = 2 (mod 3), x = 3 (mod 5), x = 2 (mod 7): M = 105, A = 35, 21, 15 with
// the coefficients 2, 1, 1 and the solutions y = 2, 1, 1; S = 233, x0 = 23.
TEST(Congruences, WorkedSystem) {
  Task t = system_of({2, 3, 2}, {3, 5, 7});
  t.M = product_of_moduli(t);
  EXPECT_EQ(t.M, 105);
  const std::int64_t A[] = {35, 21, 15}, c[] = {2, 1, 1}, y[] = {2, 1, 1};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(t.M / t.m[i], A[i - 1]);
    EXPECT_EQ(reduced_coefficient(A[i - 1], t.m[i]), c[i - 1]);
    t.A[i] = A[i - 1];
    t.y[i] = y[i - 1];
  }
  t.S = sum_of_terms(t);
  // 35*2*2 + 21*1*3 + 15*1*2 = 140 + 63 + 30 = 233, and 233 - 2*105 = 23.
  EXPECT_TRUE(t.S == 233);
  EXPECT_TRUE(least_residue(t.S, t.M) == 23);
  EXPECT_EQ(reduced_coefficient(1, 5), 1) << "a quotient below its modulus stays";
}

// U = 12, V = 34 through 5, 7, 13: the residues (2, 4, 3), (5, 6, 2),
// (12, 8, 5), M = 455, S = 1318, x0 = 408 = U*V. With U = -12 the residues
// are negative, S = -1318, x0 = 47 and the product x0 - M = -408.
TEST(Congruences, ProductThroughResidues) {
  EXPECT_EQ(residue_of_product(2, 4, 5), 3);
  EXPECT_EQ(residue_of_product(5, 6, 7), 2);
  EXPECT_EQ(residue_of_product(12, 8, 13), 5);
  EXPECT_EQ(residue_of_product(-2, 4, 5), -3);

  Task t = system_of({3, 2, 5}, {5, 7, 13});
  t.U = 12;
  t.V = 34;
  t.M = 455;
  const std::int64_t A[] = {91, 65, 35}, y[] = {1, 4, 3};
  for (int i = 1; i <= 3; ++i) {
    t.A[i] = A[i - 1];
    t.y[i] = y[i - 1];
  }
  t.S = sum_of_terms(t);
  t.X = least_residue(t.S, t.M);
  EXPECT_TRUE(t.S == 1318);
  EXPECT_TRUE(product_from_solution(t) == 408);

  for (int i = 1; i <= 3; ++i) t.a[i] = -t.a[i];
  t.U = -12;
  t.S = sum_of_terms(t);
  t.X = least_residue(t.S, t.M);
  EXPECT_TRUE(t.S == -1318);
  // The remainder truncates toward zero: -1318 % 455 = -408, and adding 455 gives 47.
  EXPECT_TRUE(t.X == 47);
  EXPECT_TRUE(product_from_solution(t) == -408);
  t.U = 0;
  t.X = 0;
  EXPECT_TRUE(product_from_solution(t) == 0) << "a zero factor is no negative product";
}

TEST(Congruences, SignsAndSizes) {
  Task t = system_of({0, 0, 0}, {-7, 5, min64});
  drop_the_signs(t);
  EXPECT_EQ(t.m[1], 7);
  EXPECT_EQ(t.m[2], 5);
  EXPECT_EQ(t.m[3], min64) << "-2^63 has no positive counterpart";
  // Widening comes before the negation, as 2^63 does not fit 64 bits.
  EXPECT_TRUE(magnitude(min64) == -static_cast<Wide>(min64));

  // The factors give exactly 10^18, which is refused; the next pair gives 9.99999*10^17, just
  // below it.
  EXPECT_FALSE(product_may_fit(1000000000, 1000000000));
  EXPECT_TRUE(product_may_fit(999999000, 1000000000));
  // A zero factor is accepted before any size is estimated.
  EXPECT_TRUE(product_may_fit(0, min64));
}

}  // namespace
}  // namespace crtmul
