// The arithmetic of gcdeq, apart from the screen: the division loop of the
// Euclidean algorithm with the coefficients kszi and zeta of every step, the
// back-substitution that walks the steps backwards, and the solution of the
// linear Diophantine equation Ax+By=C. Each function returns its step table
// or result; the dialogue decides what to show of it.
//
// Every value is 128 bits wide (numbers::Wide): the operands are 64-bit input
// or its magnitude (2^63 included), and no value formed here exceeds 2^126
// in size (see gcdeq.cpp).
#pragma once

#include <optional>
#include <vector>

#include "frame/format.h"

namespace gcdeq {

using numbers::Wide;

inline Wide magnitude(Wide v) { return v < 0 ? -v : v; }

// d = of_first * first + of_second * second, for the ordered operands.
struct Coefficients {
  Wide of_first = 0;
  Wide of_second = 0;
};

// Division step j: dividend = quotient * divisor + remainder, with
// 0 <= remainder < divisor, and kszi * first + zeta * second = remainder.
struct DivisionStep {
  Wide dividend = 0;
  Wide divisor = 0;
  Wide quotient = 0;
  Wide remainder = 0;
  Wide kszi = 0;
  Wide zeta = 0;
};

// The division loop on two numbers: their magnitudes ordered larger first,
// every step until the remainder 0, the gcd d (the last divisor, or the
// first operand when the second is 0) and its coefficients.
struct Division {
  Wide first = 0;
  Wide second = 0;
  bool exchanged = false;  // |b| > |a|: b's magnitude came first
  std::vector<DivisionStep> steps;
  Wide gcd = 0;
  Coefficients coefficients;
};

Division divide(Wide a, Wide b);

// The back-substitution: d starts as the step before the last, solved for
// its remainder, d = dividend - quotient * divisor. Each line then holds
// d = u * replaced.divisor + v * replaced.remainder, and replaces that
// remainder by its own division step, replaced.dividend - replaced.quotient
// * replaced.divisor; the lines go from the last steps to the first. The
// result gives d in the two ordered operands.
struct Substitution {
  Wide u = 0;
  Wide v = 0;
  DivisionStep replaced;
};

struct BackSubstitution {
  std::vector<Substitution> lines;
  Coefficients result;
};

BackSubstitution back_substitute(const Division& division);

// The equation Ax+By=C, with C >= 0 (all three signs turned when C < 0).
struct Equation {
  Wide A = 0;
  Wide B = 0;
  Wide C = 0;
};

Equation normalised(Wide A, Wide B, Wide C);

// The particular solution x0 = cA*C/d, y0 = cB*C/d, from d = cA*A + cB*B,
// and the steps of the general solution x = x0 + k*x_step,
// y = y0 - k*y_step (k an integer), which are B/d and A/d up to their signs.
struct Solution {
  Wide cA = 0;
  Wide cB = 0;
  Wide x0 = 0;
  Wide y0 = 0;
  Wide x_step = 0;
  Wide y_step = 0;
};

// The solution from the division of A and B and the coefficients of d in
// its ordered operands; none when d does not divide C, or d is 0 (A = B = 0).
std::optional<Solution> solve(const Equation& equation, const Division& division, Coefficients coefficients);

}  // namespace gcdeq
