#include "remdiv/polynomial.h"

#include "numbers/checked.h"

namespace remdiv {

using numbers::checked;
using numbers::checked_div;
using numbers::Extended;
using numbers::to_double;

std::int32_t true_degree(const Coefficients& a) {
  for (std::int32_t i = max_degree; i > 0; --i)
    if (counts_as_nonzero(a[i])) return i;
  return 0;
}

namespace {

// The quotient term of x^power: the working polynomial's coefficient at
// x^(power + m) over the divisor's leading one, which counts as non-zero;
// formed in 80 bits and stored as a double.
double quotient_term(const Coefficients& working, const Polynomial& divisor, std::int32_t power) {
  return to_double(checked_div(working[power + divisor.degree], divisor.at[divisor.degree]));
}

// Subtracts term * x^power * q(x) from the working polynomial. The product
// stays in 80 bits as an intermediate; only the difference is stored.
// Residues below the eliminated term are kept, and the zero threshold alone
// decides when they count as zero.
void eliminate(Coefficients& working, const Polynomial& divisor, std::int32_t power, double term) {
  const Extended factor = term;
  for (std::int32_t i = 0; i <= divisor.degree; ++i) {
    const Extended product = Extended(divisor.at[i]) * factor;
    working[power + i] = to_double(checked(Extended(working[power + i]) - product));
  }
  // The eliminated term is zero by construction; what the arithmetic leaves
  // there is rounding noise, which with large coefficients can pass the
  // threshold and give a remainder of the divisor's degree.
  working[power + divisor.degree] = 0.0;
}

// Every step, from x^(n - m) down to x^0, recorded as it is carried out.
void run_steps(LongDivision& division, Coefficients& working, std::int32_t working_degree, const Polynomial& divisor,
               std::int32_t top_power) {
  for (std::int32_t power = top_power; power >= 0; --power) {
    const double term = quotient_term(working, divisor, power);
    division.quotient.at[power] = term;
    division.steps.push_back(DivisionStep{working, working_degree, power, term});
    eliminate(working, divisor, power, term);
    working_degree = true_degree(working);
  }
}

}  // namespace

LongDivision divide(const Polynomial& dividend, const Polynomial& divisor) {
  LongDivision division;
  Coefficients working = dividend.at;
  if (dividend.degree >= divisor.degree) {
    division.quotient.degree = dividend.degree - divisor.degree;
    try {
      run_steps(division, working, dividend.degree, divisor, division.quotient.degree);
    } catch (const numbers::Failure& failure) {
      division.stop = failure;
      return division;
    }
  }
  division.remainder.degree = true_degree(working);
  for (std::int32_t i = 0; i <= division.remainder.degree; ++i) division.remainder.at[i] = working[i];
  return division;
}

}  // namespace remdiv
