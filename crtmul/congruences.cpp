#include "crtmul/congruences.h"

#include <limits>

#include "crtmul/size_estimate.h"

namespace crtmul {

Wide magnitude(std::int64_t x) { return x < 0 ? -static_cast<Wide>(x) : static_cast<Wide>(x); }

bool product_may_fit(std::int64_t U, std::int64_t V) {
  return U == 0 || V == 0 || size_estimate_of_product(U, V) < max_size;
}

void drop_the_signs(Task& t) {
  for (int i = 1; i <= t.n; ++i)
    if (t.m[i] < 0 && t.m[i] != std::numeric_limits<std::int64_t>::min()) t.m[i] = -t.m[i];
}

// Each size lies above the decimal logarithm, so sizes that add up to at
// most 18 keep the product below 10^18.
std::int64_t product_of_moduli(const Task& t) {
  std::int64_t M = 1;
  for (int i = 1; i <= t.n; ++i) M *= t.m[i];
  return M;
}

std::int64_t reduced_coefficient(std::int64_t A, std::int64_t m) { return A > m - 1 ? A % m : A; }

std::int64_t residue_of_product(std::int64_t u, std::int64_t v, std::int64_t m) {
  return static_cast<std::int64_t>(static_cast<Wide>(u) * v % m);
}

// A term reaches almost M*|a_i|, beyond 64 bits for large residues. At most
// 15 moduli above 1 fit below 10^18 and a modulus 1 gives y = 0, so the sum
// always fits 128 bits.
Wide sum_of_terms(const Task& t) {
  Wide S = 0;
  for (int i = 1; i <= t.n; ++i) S += static_cast<Wide>(t.A[i]) * t.y[i] * t.a[i];
  return S;
}

Wide least_residue(Wide S, std::int64_t M) {
  const Wide X = S % M;
  return X < 0 ? X + M : X;
}

Wide product_from_solution(const Task& t) {
  const bool negative = (t.U < 0) != (t.V < 0) && t.U != 0 && t.V != 0;
  return negative ? t.X - t.M : t.X;
}

}  // namespace crtmul
