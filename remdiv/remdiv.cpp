// remdiv: long division of polynomials with real coefficients,
// p(x) = q(x)*s(x) + r(x), one quotient term per step as a student does it
// by hand. Every step shows the working polynomial and the new quotient
// term on the console and, with more decimals, in the report file; the
// quotient s(x) and the remainder r(x) close the run.
#include "remdiv.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "checked.h"

namespace remdiv {

using namespace frame;

namespace {

constexpr std::int32_t max_degree = 60;
// Position i holds the coefficient of x^i.
using Coefficients = std::array<double, max_degree + 1>;

// A coefficient counts as zero up to 10^-10 in absolute value, compared in
// 80 bits. No double equals this value, so "above it" and "not below it"
// agree everywhere.
constexpr long double zero_threshold = 1e-10L;

bool counts_as_nonzero(double a) { return std::fabs(static_cast<long double>(a)) > zero_threshold; }

// The highest position whose coefficient counts as non-zero, 0 when none
// does; all 61 positions are looked at, whatever degree was typed.
std::int32_t true_degree(const Coefficients& a) {
  for (std::int32_t i = max_degree; i > 0; --i)
    if (counts_as_nonzero(a[i])) return i;
  return 0;
}

// The sign piece before every term but the leading one; a negative
// coefficient brings its own minus sign.
Text sign_piece(double a) { return a > 0 ? " +"_t : "  "_t; }

}  // namespace

void dialogue(Run& run) {
  Channel& con = run.console;
  Channel& rep = run.report;

  Coefficients p{};  // the dividend; during the division the working polynomial, reduced in place
  Coefficients q{};  // the divisor
  Coefficients s{};  // the quotient
  Coefficients r{};  // the remainder
  std::int32_t n = 0;        // degree of p
  std::int32_t m = 0;        // degree of q
  std::int32_t current = 0;  // true degree of the working polynomial

  opening(run);

  // Reads of a question asked again after a refusal end the run at the end
  // of input instead of taking the same empty answer forever.
  auto answer = [&](bool repeated, auto value) { return repeated ? again(run, value) : value; };

  // A degree above 60 does not fit the coefficient arrays: it is refused
  // and the same prompt asked again.
  auto degree_answer = [&](Text prompt, bool repeated) {
    std::int32_t d = answer(repeated, ask_number32(run, prompt));
    while (d > max_degree) {
      say(con, " A fokszám legfeljebb 60 lehet ! "_t);
      d = again(run, ask_number32(run, prompt));
    }
    return d;
  };

  // One prompt per coefficient, from x^typed down to the constant; every
  // prompt is 22 characters wide, so that the typed values line up.
  auto read_coefficients = [&](Coefficients& a, std::int32_t typed, bool repeated) {
    for (std::int32_t i = typed; i >= 0; --i) {
      if (i >= 10)
        put(con, "  x^"_t, i, " együtthatója : "_t);
      else if (i >= 2)
        put(con, "  x^"_t, i, "  együtthatója : "_t);
      else if (i == 1)
        put(con, "  x    együtthatója : "_t);
      else
        put(con, "   a konstans tag   : "_t);
      con.flush();
      a[i] = to_double(answer(repeated, real_answer(run)));
    }
  };

  // ---- the dividend ----
  say(con, " A polinomok maximális fokszáma: "_t, max_degree);
  con.end_line();
  n = degree_answer(" Adja meg az osztandó [p(x)] fokszámát (>_0): "_t, false);
  say(con, "  és összes együtthatóját egyesével, Enter -rel   "_t);
  con.end_line();
  input_rules(run);
  read_coefficients(p, n, false);
  if (std::int32_t t = true_degree(p); t != n) {
    n = t;
    say(con, " p(x) valójában "_t, t, " -fokú ! "_t);
  }
  current = n;

  // ---- the divisor: asked until its true degree is at least 1 ----
  // q is not cleared between attempts: an attempt is repeated only when all
  // its positions above 0 count as zero, so what is left above a newly
  // typed degree never counts.
  for (bool repeated = false; m == 0; repeated = true) {
    con.end_line();
    m = degree_answer(" Osztó [q(x)] fokszáma (>_0): "_t, repeated);
    say(con, " és együtthatói "_t);
    con.end_line();
    read_coefficients(q, m, repeated);
    if (std::int32_t t = true_degree(q); t != m) {
      m = t;
      say(con, " q(x) valójában "_t, t, " -fokú ! "_t);
    }
    con.end_line();
    if (m == 0 && q[0] == 0.0) say(con, "****** OSZTÓ NEM LEHET =0 !!!!!! ******"_t);
  }
  con.end_line();

  report_question(run);

  // ---- line writers ----
  // Coefficients take 8 columns with 3 decimals on the console, 10 with 6
  // in the report.
  auto coefficient = [&](Channel& ch, double a) { return &ch == &rep ? real(a, 10, 6) : real(a, 8, 3); };

  // Full form: every coefficient that is not exactly 0.0, so that nothing
  // computed is hidden; the integer 0 stands only where no term was
  // written (a residue at x^1 of a polynomial of degree 0 is a term).
  auto full_form = [&](Channel& ch, const Coefficients& a, std::int32_t d) {
    bool wrote_a_term = d > 1;
    if (d > 1) put(ch, coefficient(ch, a[d]), "*x^"_t, d);
    for (std::int32_t i = d - 1; i >= 2; --i)
      if (a[i] != 0.0) {
        put(ch, sign_piece(a[i]), coefficient(ch, a[i]), "*x^"_t, i);
        wrote_a_term = true;
      }
    if (a[1] != 0.0) {
      put(ch, sign_piece(a[1]), coefficient(ch, a[1]), "*x"_t);
      wrote_a_term = true;
    }
    if (a[0] != 0.0) {
      put(ch, sign_piece(a[0]), coefficient(ch, a[0]));
      wrote_a_term = true;
    }
    if (!wrote_a_term) put(ch, 0);
  };

  // Step k: the working polynomial before the step, its terms that count as
  // non-zero from the dividend's degree n down (the current degree is at
  // least m >= 1 here), and the new quotient term. In the report a vanished
  // leading term keeps its room, so that the steps line up.
  auto step_line = [&](Channel& ch, std::int32_t k) {
    put(ch, &ch == &rep ? " ( "_t : "( "_t);
    if (counts_as_nonzero(p[n]))
      put(ch, coefficient(ch, p[n]), "*x^"_t, n);
    else if (&ch == &rep)
      put(ch, "              "_t);
    for (std::int32_t i = n - 1; i >= 1; --i)
      if (counts_as_nonzero(p[i])) put(ch, sign_piece(p[i]), coefficient(ch, p[i]), "*x^"_t, i);
    if (counts_as_nonzero(p[0])) put(ch, sign_piece(p[0]), coefficient(ch, p[0]));
    say(ch, " ) "_t, " : q(x) = "_t, coefficient(ch, s[k]), "*x^"_t, k, " = s["_t, k, "]"_t);
  };

  std::int32_t s_degree = 0;
  std::int32_t r_degree = 0;

  // The remainder line: the terms of r that count as non-zero (x^1 whenever
  // it is not exactly 0.0); a constant remainder is always written.
  auto remainder_line = [&](Channel& ch) {
    put(ch, " r(x) = "_t);
    if (n >= 2 && counts_as_nonzero(r[n])) put(ch, coefficient(ch, r[n]), "*x^"_t, n);
    for (std::int32_t i = n - 1; i >= 2; --i)
      if (counts_as_nonzero(r[i])) put(ch, sign_piece(r[i]), coefficient(ch, r[i]), "*x^"_t, i);
    if (r[1] != 0.0) put(ch, sign_piece(r[1]), coefficient(ch, r[1]), "*x"_t);
    if (r_degree <= 0)
      put(ch, "  "_t, coefficient(ch, r[0]));
    else if (counts_as_nonzero(r[0]))
      put(ch, sign_piece(r[0]), coefficient(ch, r[0]));
    ch.end_line();
  };

  auto results = [&](Channel& ch) {
    ch.end_line();
    ch.end_line();
    say(ch, " A hányados :"_t);
    put(ch, " s(x) = "_t);
    full_form(ch, s, s_degree);
    ch.end_line();
    ch.end_line();
    say(ch, " A maradék :"_t);
    put(ch, " r(x) = "_t);
    full_form(ch, r, r_degree);
    ch.end_line();
    ch.end_line();
  };

  // ---- the task, in the report: the dividend is reduced from here on ----
  if (rep.is_open()) {
    say(rep, " A   p(x)=q(x)*s(x)+r(x)   maradékos osztás elvégzése, ahol "_t);
    say(rep, "     ~~~~~~~~~~~~~~~~~~~    "_t);
    rep.end_line();
    put(rep, "   p(x) = "_t);
    full_form(rep, p, n);
    rep.end_line();
    rep.end_line();
    put(rep, "   q(x) = "_t);
    full_form(rep, q, m);
    rep.end_line();
    rep.end_line();
    rep.end_line();
  }

  // ---- the division ----
  con.end_line();
  if (n < m) {
    s[0] = 0.0;
    say(con, " Osztó fokszáma nagyobb mint az osztandó fokszáma. "_t);
    say(con, " ################################################# "_t);
    if (rep.is_open()) say(rep, " Osztó fokszáma nagyobb mint az osztandó fokszáma. "_t);
  } else {
    s_degree = n - m;
    // Every step runs; one whose working polynomial has already dropped
    // below degree m is carried out but not shown.
    for (std::int32_t k = n - m; k >= 0; --k) {
      // q[m] counts as non-zero; the quotient is formed in 80 bits and
      // stored as a double, and the elimination uses it as stored.
      s[k] = to_double(checked_div(p[k + m], q[m]));
      if (current >= m) {
        step_line(con, k);
        if (rep.is_open()) step_line(rep, k);
      }
      // The product stays in 80 bits as an intermediate; only the
      // difference is stored. Residues below the eliminated term are kept,
      // and the zero threshold alone decides when they count as zero.
      const long double factor = s[k];
      for (std::int32_t i = 0; i <= m; ++i) {
        const long double product = static_cast<long double>(q[i]) * factor;
        p[k + i] = to_double(checked(static_cast<long double>(p[k + i]) - product));
      }
      // The eliminated term is zero by construction; what the arithmetic
      // leaves there is rounding noise, which with large coefficients can
      // pass the threshold and give a remainder of the divisor's degree.
      p[k + m] = 0.0;
      current = true_degree(p);
    }
  }
  r_degree = true_degree(p);
  for (std::int32_t i = 0; i <= r_degree; ++i) r[i] = p[i];

  remainder_line(con);
  if (rep.is_open()) remainder_line(rep);
  results(con);
  if (rep.is_open()) results(rep);

  closing(run);
}

}  // namespace remdiv
