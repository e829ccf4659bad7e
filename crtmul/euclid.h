// The two Euclid routines of crtmul: the gcd for the pair check of the
// moduli, and the linear equation a*x + b*y = w for the auxiliary
// congruences. Both divide with truncation (the remainder takes the sign of
// the dividend) and give up at the 98th division step. They write nothing
// and end nothing: each returns its result or the reason it stopped, and the
// dialogue decides what to show.
#pragma once

#include <cstdint>
#include <variant>

namespace crtmul {

// Why a routine gave no result.
enum class Stop {
  step_limit,   // the last division step allowed was made
  no_solution,  // w is not a multiple of the gcd
  too_large,    // the solution does not fit in 64 bits (only a large w gets there)
};

template <class Value>
using Outcome = std::variant<Value, Stop>;

// The division step that stops a routine: a computation needing one step
// fewer completes. 64-bit operands never need more than 91 steps, so at this
// limit it is a guard only; a smaller one lets a test reach it.
inline constexpr int step_limit = 98;

// The last non-zero remainder of the Euclidean algorithm on a and b, the
// larger one first: gcd(0, x) = x, and a negative operand can give a
// negative result. `steps_allowed` is at most step_limit.
Outcome<std::int64_t> gcd(std::int64_t a, std::int64_t b, int steps_allowed = step_limit);

struct Solution {
  std::int64_t x, y;
};

// x and y with a*x + b*y = w exactly, by back-substitution through the
// quotients to a*x' + b*y' = g, then x = (w/g)*x' and y = (w/g)*y'. The
// coefficients x' and y' stay below the operands, so for w = ±g (the
// auxiliary congruences have w = 1 and g = ±1) the solution fits in 64 bits;
// a larger multiple of g can make it too large. a = b = 0 gives g = 0, of
// which only w = 0 is a multiple: then x = y = 0.
Outcome<Solution> linear_equation(std::int64_t a, std::int64_t b, std::int64_t w, int steps_allowed = step_limit);

}  // namespace crtmul
