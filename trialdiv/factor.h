// The prime factorization by trial division, one trial divisor at a time,
// with nothing of the screen in it. The dialogue shows a trace line before
// every trial, so the steps are small inline functions that it calls in its
// own loop; factor() runs the same steps without a trace.
#pragma once

#include <array>
#include <cstdint>

namespace trialdiv {

// The bound of the trial divisors (ngyok): the square root of n in 80-bit
// precision, rounded to the nearest integer, ties to the even one.
std::uint64_t bound(std::uint64_t n);

// The prime powers found, the primes in increasing order. A 64-bit number
// has at most 15 distinct prime divisors: the product of the first 16
// primes is above 2^64.
struct PrimePowers {
  std::array<std::uint64_t, 15> prime{};
  std::array<std::int32_t, 15> exponent{};
  int count = 0;

  // One more prime factor p, not below the last one recorded.
  void record(std::uint64_t p) {
    if (count > 0 && prime[count - 1] == p) {
      ++exponent[count - 1];
      return;
    }
    prime[count] = p;
    exponent[count] = 1;
    ++count;
  }
};

// The state of trial division between two trials.
struct TrialDivision {
  std::uint64_t n = 0;        // the part of the number not yet factored
  std::uint64_t ngyok = 0;    // the bound of the trial divisors
  std::uint64_t divisor = 3;  // the next trial divisor, odd
  PrimePowers found;
};

// Starts on n >= 2: the factor 2 divided out; the bound stays that of n
// as given.
TrialDivision start_trial_division(std::uint64_t n);

// Whether another trial is due: the divisor is within the bound and not
// above what is left.
inline bool trial_due(const TrialDivision& t) { return t.divisor <= t.ngyok && t.divisor <= t.n; }

// One trial. Every odd divisor is tried, composites included (they never
// divide, their primes being gone already); one that divides is divided
// out and tried again at once, with the smaller n and its new bound.
inline void try_divisor(TrialDivision& t) {
  if (t.n % t.divisor == 0) {
    t.n /= t.divisor;
    t.ngyok = bound(t.n);
    t.found.record(t.divisor);
  } else {
    t.divisor += 2;
  }
}

// The trials over: what is left once a factor was found has no divisor up
// to its bound, so it is prime (or 1). No prime power at all means the
// number itself is prime.
PrimePowers finish_trial_division(TrialDivision& t);

// The whole factorization of n >= 2, without a trace.
PrimePowers factor(std::uint64_t n);

}  // namespace trialdiv
