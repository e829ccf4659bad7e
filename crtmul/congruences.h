// The arithmetic of crtmul, apart from the screen: the congruence system
// and its tables, the product of the moduli, the residues of a product, the
// sum of the terms A_i*y_i*a_i and its least residue. The dialogue
// (crtmul.cpp) shows every step of it; the Euclid routines are euclid.h.
#pragma once

#include <array>
#include <cstdint>

#include "numbers/wide.h"

namespace crtmul {

using numbers::Wide;

inline constexpr int max_moduli = 100;
// Decimal digits: the bound on every number, on the moduli's product and
// on U*V, refusing 10^18 itself (size_estimate.h).
inline constexpr int max_size = 18;

// The run's values and tables, shared by the steps. Positions 1..n of the
// tables: residues, moduli, the quotients M/m_i and the solutions of the
// auxiliary congruences. A residue that is never read stays 0.
struct Task {
  bool product = false;  // N: U*V rebuilt from its residues
  std::int64_t U = 1, V = 1;
  int n = 0;
  std::array<std::int64_t, max_moduli + 1> a{}, m{}, A{}, y{};
  std::int64_t M = 1;
  Wide S = 0;  // the raw sum of the terms A_i*y_i*a_i
  Wide X = 0;  // x0: S reduced to 0 .. M-1
};

// |x|, which -2^63 has only in more than 64 bits.
Wide magnitude(std::int64_t x);

// Whether U*V may stay below 10^18 by the size estimate; a zero factor makes
// the product zero, which always fits.
bool product_may_fit(std::int64_t U, std::int64_t V);

// Every modulus made positive; -2^63 has no positive counterpart and stays as
// typed (its size refuses it).
void drop_the_signs(Task& t);

// The moduli's product, their signs dropped: below 10^18 once no modulus is
// 0 and their sizes add up to at most 18.
std::int64_t product_of_moduli(const Task& t);

// A_i mod m_i where A_i is not below m_i already: the coefficient of the
// auxiliary congruence A_i*y = 1 (mod m_i).
std::int64_t reduced_coefficient(std::int64_t A, std::int64_t m);

// The residue of U*V modulo m from those of U and V (truncated remainders,
// so a negative factor gives negative residues).
std::int64_t residue_of_product(std::int64_t u, std::int64_t v, std::int64_t m);

// SUM A_i*y_i*a_i in 128 bits, with the unreduced A_i.
Wide sum_of_terms(const Task& t);

// S brought into 0 .. M-1.
Wide least_residue(Wide S, std::int64_t M);

// U*V from the least residue X of the system of its residues: X itself, or
// X - M for a negative product (|U*V| < M).
Wide product_from_solution(const Task& t);

}  // namespace crtmul
