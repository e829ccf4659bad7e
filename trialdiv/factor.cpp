#include "trialdiv/factor.h"

#include "numbers/checked.h"

namespace trialdiv {

std::uint64_t bound(std::uint64_t n) {
  // A 64-bit integer is exact in the 80-bit real; nearbyint rounds in the
  // default mode, to nearest with ties to even.
  return static_cast<std::uint64_t>(numbers::nearbyint(numbers::checked_sqrt(numbers::Extended(n))));
}

TrialDivision start_trial_division(std::uint64_t n) {
  TrialDivision t;
  t.ngyok = bound(n);
  for (; n % 2 == 0; n /= 2) t.found.record(2);
  t.n = n;
  return t;
}

PrimePowers finish_trial_division(TrialDivision& t) {
  if (t.found.count > 0 && t.n != 1) t.found.record(t.n);
  return t.found;
}

PrimePowers factor(std::uint64_t n) {
  TrialDivision t = start_trial_division(n);
  while (trial_due(t)) try_divisor(t);
  return finish_trial_division(t);
}

}  // namespace trialdiv
