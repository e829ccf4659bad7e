#include "gcdeq/euclid.h"

namespace gcdeq {

// dividend = quotient * divisor + remainder, while the divisor is not 0;
// then the dividend is d. The coefficients run one step behind:
// (kszi, zeta) of the step before give d when the last remainder is 0.
Division divide(Wide a, Wide b) {
  Division division;
  division.exchanged = magnitude(b) > magnitude(a);
  division.first = division.exchanged ? magnitude(b) : magnitude(a);
  division.second = division.exchanged ? magnitude(a) : magnitude(b);

  Wide dividend = division.first, divisor = division.second;
  Coefficients before{1, 0}, current{0, 1};
  while (divisor != 0) {
    DivisionStep step{dividend, divisor, dividend / divisor, dividend % divisor, 0, 0};
    step.kszi = before.of_first - step.quotient * current.of_first;
    step.zeta = before.of_second - step.quotient * current.of_second;
    division.steps.push_back(step);
    dividend = divisor;
    divisor = step.remainder;
    before = current;
    current = {step.kszi, step.zeta};
  }
  division.gcd = dividend;
  division.coefficients = before;
  return division;
}

// With N steps, step N - 1 gives d = dividend - quotient * divisor; each
// line replaces the remainder of the step before, down to the operands.
// One step: d is the second operand; none: d is the first.
BackSubstitution back_substitute(const Division& division) {
  const std::vector<DivisionStep>& steps = division.steps;
  BackSubstitution back;
  if (steps.size() < 2) {
    back.result = steps.empty() ? Coefficients{1, 0} : Coefficients{0, 1};
    return back;
  }
  Wide u = 1, v = -steps[steps.size() - 2].quotient;
  for (std::size_t i = steps.size() - 2; i-- > 0;) {
    const DivisionStep& replaced = steps[i];
    back.lines.push_back({u, v, replaced});
    const Wide next_v = u - v * replaced.quotient;
    u = v;
    v = next_v;
  }
  back.result = {u, v};
  return back;
}

Equation normalised(Wide A, Wide B, Wide C) {
  if (C < 0) return {-A, -B, -C};
  return {A, B, C};
}

std::optional<Solution> solve(const Equation& equation, const Division& division, Coefficients coefficients) {
  const Wide d = division.gcd;
  const auto [A, B, C] = equation;
  if (d == 0 || C % d != 0) return std::nullopt;

  // The coefficients of A and B: the operands were magnitudes, maybe
  // exchanged.
  Solution s;
  s.cA = division.exchanged ? coefficients.of_second : coefficients.of_first;
  s.cB = division.exchanged ? coefficients.of_first : coefficients.of_second;
  if (A < 0) s.cA = -s.cA;
  if (B < 0) s.cB = -s.cB;
  s.x0 = s.cA * (C / d);
  s.y0 = s.cB * (C / d);

  // x = x0 + k*x_step, y = y0 - k*y_step needs A*x_step = B*y_step. With A
  // and B of opposite signs that takes the signed B/d and A/d; otherwise
  // |B|/d and |A|/d.
  const bool opposite = (A < 0 && B > 0) || (A > 0 && B < 0);
  s.x_step = opposite ? B / d : magnitude(B) / d;
  s.y_step = opposite ? A / d : magnitude(A) / d;
  return s;
}

}  // namespace gcdeq
