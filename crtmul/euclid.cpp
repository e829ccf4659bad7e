#include "crtmul/euclid.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "frame/format.h"
#include "numbers/checked.h"

namespace crtmul {

using numbers::int_div;
using numbers::int_mod;
using numbers::Wide;

namespace {

// The division steps r_(i+1) = r_(i-1) mod r_i, from r_0 and r_1 while r_i is
// not 0, with their quotients q_(i+1) = r_(i-1) div r_i.
struct Steps {
  std::array<std::int64_t, step_limit + 2> q{};  // q_2 .. q_(k+1); the last step makes q_(step_limit+1)
  int k = 0;                                     // the index of the last non-zero remainder
  std::int64_t g = 0;                            // r_k
};

Outcome<Steps> division_steps(std::int64_t r0, std::int64_t r1, int steps_allowed) {
  const int limit = std::min(steps_allowed, step_limit);
  Steps steps;
  std::int64_t previous = r0, current = r1;
  int i = 1;
  while (current != 0) {
    steps.q[i + 1] = int_div(previous, current);
    previous = std::exchange(current, int_mod(previous, current));
    ++i;
    if (i - 1 >= limit) return Stop::step_limit;
  }
  steps.k = i - 1;
  steps.g = previous;
  return steps;
}

struct Coefficients {
  Wide x, y;
};

// (x_2, y_2) with r_0*x_2 + r_1*y_2 = g, keeping r_(j-2)*x_j + r_(j-1)*y_j = g
// from j = k down to 2. The coefficients stay below the operands, but a
// product q_j*y_(j+1) is formed in 128 bits so that no operand can make it
// overflow.
Coefficients back_substitute(const Steps& steps) {
  if (steps.k == 0) return {1, 0};  // r_1 = 0: g = r_0
  if (steps.k == 1) return {0, 1};  // r_1 divides r_0: g = r_1
  Wide x = 1, y = -static_cast<Wide>(steps.q[steps.k]);
  for (int j = steps.k - 1; j >= 2; --j) {
    const Wide next_y = x - steps.q[j] * y;
    x = y;
    y = next_y;
  }
  return {x, y};
}

bool fits(Wide v) {
  return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

}  // namespace

Outcome<std::int64_t> gcd(std::int64_t a, std::int64_t b, int steps_allowed) {
  if (b > a) std::swap(a, b);
  const Outcome<Steps> steps = division_steps(a, b, steps_allowed);
  if (const Stop* stop = std::get_if<Stop>(&steps)) return *stop;
  return std::get<Steps>(steps).g;
}

Outcome<Solution> linear_equation(std::int64_t a, std::int64_t b, std::int64_t w, int steps_allowed) {
  const bool exchanged = b > a;
  if (exchanged) std::swap(a, b);
  const Outcome<Steps> outcome = division_steps(a, b, steps_allowed);
  if (const Stop* stop = std::get_if<Stop>(&outcome)) return *stop;
  const Steps& steps = std::get<Steps>(outcome);
  if (steps.g == 0) return w == 0 ? Outcome<Solution>{Solution{0, 0}} : Stop::no_solution;
  if (int_mod(w, steps.g) != 0) return Stop::no_solution;

  const auto [x2, y2] = back_substitute(steps);
  // A negative g flips the signs here, so that a*x + b*y = w in every case.
  const Wide factor = static_cast<Wide>(w) / steps.g;
  const Wide x = factor * (exchanged ? y2 : x2);
  const Wide y = factor * (exchanged ? x2 : y2);
  if (!fits(x) || !fits(y)) return Stop::too_large;
  return Solution{static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)};
}

}  // namespace crtmul
