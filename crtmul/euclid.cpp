#include "euclid.h"

#include <array>

#include "checked.h"

namespace crtmul {

using namespace frame;

namespace {

// r_0 .. r_99: the 98th division step ends the run, so no more are held.
constexpr int max_remainders = 100;

[[noreturn]] void too_many_steps(Run& run) {
  say(run.console, " túl sok lépés"_t);
  throw ImmediateEnd{0};
}

}  // namespace

std::int64_t gcd(Run& run, std::int64_t a, std::int64_t b) {
  if (b > a) std::swap(a, b);
  std::array<std::int64_t, max_remainders> r{};
  r[0] = a;
  r[1] = b;
  if (b == 0) return a;
  int i = 1;
  while (r[i] != 0) {
    r[i + 1] = int_mod(r[i - 1], r[i]);
    ++i;
    if (i == max_remainders - 1) too_many_steps(run);
  }
  return r[i - 1];
}

Solution linear_equation(Run& run, std::int64_t a, std::int64_t b, std::int64_t w) {
  const bool exchanged = b > a;
  if (exchanged) std::swap(a, b);
  std::array<std::int64_t, max_remainders> r{}, q{};
  r[0] = a;
  r[1] = b;
  int i = 1;
  while (r[i] != 0) {
    q[i + 1] = int_div(r[i - 1], r[i]);
    r[i + 1] = int_mod(r[i - 1], r[i]);
    ++i;
    if (i == max_remainders - 1) too_many_steps(run);
  }
  const int k = i - 1;
  const std::int64_t g = r[k];
  if (int_mod(w, g) != 0) too_many_steps(run);

  // r_(j-2)*x_j + r_(j-1)*y_j = g, from j = k down to 2. The coefficients
  // stay below the operands, but a product q_j*y_(j+1) is formed in 128
  // bits so that no operand can make it overflow.
  Wide x2 = 1, y2 = 0;  // k = 0: g = r_0
  if (k == 1) {
    x2 = 0;
    y2 = 1;
  } else if (k >= 2) {
    Wide x = 1, y = -static_cast<Wide>(q[k]);
    for (int j = k - 1; j >= 2; --j) {
      Wide next_y = x - q[j] * y;
      x = y;
      y = next_y;
    }
    x2 = x;
    y2 = y;
  }
  const Wide coef_a = exchanged ? y2 : x2;
  const Wide coef_b = exchanged ? x2 : y2;
  const Wide factor = static_cast<Wide>(w) / g;
  return Solution{static_cast<std::int64_t>(factor * coef_a), static_cast<std::int64_t>(factor * coef_b)};
}

}  // namespace crtmul
