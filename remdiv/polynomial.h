// The arithmetic of remdiv: polynomials of degree up to 60 with double
// coefficients, their true degree, and the long division p = q*s + r one
// quotient term at a time, with no output of its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "numbers/extended.h"
#include "numbers/failure.h"

namespace remdiv {

inline constexpr std::int32_t max_degree = 60;
// Position i holds the coefficient of x^i.
using Coefficients = std::array<double, max_degree + 1>;

struct Polynomial {
  Coefficients at{};
  std::int32_t degree = 0;
};

// A coefficient counts as zero up to 10^-10 in absolute value, compared in
// 80 bits. No double equals this value, so "above it" and "not below it"
// agree everywhere.
inline const numbers::Extended zero_threshold = *numbers::read_decimal("1e-10");

inline bool counts_as_nonzero(double a) { return numbers::fabs(numbers::Extended(a)) > zero_threshold; }

// The highest position whose coefficient counts as non-zero, 0 when none
// does; all 61 positions are looked at, whatever degree was typed.
std::int32_t true_degree(const Coefficients& a);

// One step of the division: the working polynomial as it stood before the
// step, its true degree, and the quotient term found, of x^power.
struct DivisionStep {
  Coefficients working;
  std::int32_t working_degree;
  std::int32_t power;
  double term;
};

struct LongDivision {
  // Every step carried out, highest power first. A step whose working
  // polynomial has already dropped below the divisor's degree is carried out
  // like the others.
  std::vector<DivisionStep> steps;
  // Of degree n - m (its leading term may count as zero), or the constant 0
  // when the dividend's degree n is below the divisor's m.
  Polynomial quotient;
  // What is left of the working polynomial, up to its true degree.
  Polynomial remainder;
  // The arithmetic error that ended the division: the steps hold what was
  // done before it, the step that failed too when its quotient term was
  // found; the quotient and remainder are then incomplete.
  std::optional<numbers::Failure> stop;
};

// Divides the dividend by the divisor, each given with its true degree; the
// divisor's is at least 1. The quotient term is formed in 80 bits and stored
// as a double; each product of the elimination stays in 80 bits and only
// the difference is stored; the eliminated term is set to exactly 0.0.
LongDivision divide(const Polynomial& dividend, const Polynomial& divisor);

}  // namespace remdiv
