// The two Euclid routines of crtmul: the gcd for the pair check of the
// moduli, and the linear equation a*x + b*y = w for the auxiliary
// congruences. Both divide with truncation (the remainder takes the sign of
// the dividend) and stop after 98 division steps: the console then shows
// " túl sok lépés" and the run ends at once with exit code 0.
#pragma once

#include <cstdint>

#include "dialogue.h"

namespace crtmul {

// The last non-zero remainder of the Euclidean algorithm on a and b, the
// larger one first: gcd(0, x) = x, and a negative operand can give a
// negative result.
std::int64_t gcd(frame::Run& run, std::int64_t a, std::int64_t b);

struct Solution {
  std::int64_t x, y;
};

// x and y with a*x + b*y = w, by back-substitution through the quotients.
// A w that is not a multiple of the gcd ends the run like the step limit.
Solution linear_equation(frame::Run& run, std::int64_t a, std::int64_t b, std::int64_t w);

}  // namespace crtmul
