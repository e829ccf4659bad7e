// remdiv: long division of polynomials with real coefficients,
// p(x) = q(x)*s(x) + r(x), one quotient term per step as a student does it
// by hand.
//
// The student types the dividend p of degree n and the divisor q of degree
// m, both at most 60, coefficient by coefficient from the highest power
// down. A typed degree is only a bound: a coefficient counts as zero up to
// 10^-10, and the true degree of a polynomial is its highest position that
// counts as non-zero, and it is said when it differs from the typed one.
// The divisor is asked again until its true degree is at least 1; a
// divisor that is exactly 0 is called out.
//
// The division works on a copy of p. Each step takes the working
// polynomial's coefficient at x^(k+m), divides it by q's leading one to get
// the quotient term s[k] of x^k, and subtracts s[k] * x^k * q(x); the
// eliminated term is then set to exactly 0.0, since what the arithmetic
// leaves there is rounding noise. The values are stored as doubles and
// worked on in 80 bits: the quotient term and each difference are formed
// in 80 bits and then stored, each product stays an 80-bit intermediate.
// The steps run from k = n - m down to 0, every one of them; when the
// working polynomial has already dropped below degree m, the step is
// carried out but not shown. What is left is the remainder r, of degree
// below m. When n < m there is no step: s = 0 and r = p. A value beyond
// the double range ends the run with the error report, after the steps
// carried out before it.
//
// Every shown step writes the working polynomial, its terms that count as
// non-zero, and the new quotient term: on the console with 3 decimals and
// in the report file, when one was named, with 6. The report also states
// the task, p and q in full form: every coefficient that is not exactly
// 0.0, so that nothing typed or computed is hidden. The remainder's line
// follows the steps, and the quotient s(x) and the remainder r(x) in full
// form close the run.
//
// The arithmetic (polynomial.h) has no output of its own: it returns every
// step it carried out and, when a value left the double range, the error
// that ended it; this file decides what the student sees of it.
#include "remdiv.h"

#include <cstdint>

#include "checked.h"
#include "polynomial.h"

namespace remdiv {

using namespace frame;

namespace {

// ---- the questions ----

// A degree above 60 does not fit the coefficient arrays: it is refused and
// the same prompt asked again.
std::int32_t ask_degree(Run& run, Text prompt, bool repeated) {
  std::int32_t d = again_if(run, repeated, ask_number32(run, prompt));
  while (d > max_degree) {
    say(run.console, " A fokszám legfeljebb 60 lehet ! "_t);
    d = again(run, ask_number32(run, prompt));
  }
  return d;
}

// Every coefficient prompt is 22 characters wide, so that the typed values
// line up.
void put_coefficient_prompt(Channel& con, std::int32_t power) {
  if (power >= 10)
    put(con, "  x^"_t, power, " együtthatója : "_t);
  else if (power >= 2)
    put(con, "  x^"_t, power, "  együtthatója : "_t);
  else if (power == 1)
    put(con, "  x    együtthatója : "_t);
  else
    put(con, "   a konstans tag   : "_t);
}

// One prompt per coefficient, from x^typed down to the constant.
void read_coefficients(Run& run, Coefficients& a, std::int32_t typed, bool repeated) {
  for (std::int32_t i = typed; i >= 0; --i) {
    put_coefficient_prompt(run.console, i);
    run.console.flush();
    a[i] = to_double(again_if(run, repeated, real_answer(run)));
  }
}

// The true degree, said when it differs from the typed one.
std::int32_t correct_degree(Run& run, const Coefficients& a, std::int32_t typed, Text name) {
  const std::int32_t t = true_degree(a);
  if (t != typed) say(run.console, name, t, " -fokú ! "_t);
  return t;
}

Polynomial ask_dividend(Run& run) {
  Channel& con = run.console;
  Polynomial p;
  say(con, " A polinomok maximális fokszáma: "_t, max_degree);
  con.end_line();
  const std::int32_t typed = ask_degree(run, " Adja meg az osztandó [p(x)] fokszámát (>_0): "_t, false);
  say(con, "  és összes együtthatóját egyesével, Enter -rel   "_t);
  con.end_line();
  input_rules(run);
  read_coefficients(run, p.at, typed, false);
  p.degree = correct_degree(run, p.at, typed, " p(x) valójában "_t);
  return p;
}

// Asked until its true degree is at least 1. The coefficients are not
// cleared between attempts: an attempt is repeated only when all its
// positions above 0 count as zero, so what is left above a newly typed
// degree never counts.
Polynomial ask_divisor(Run& run) {
  Channel& con = run.console;
  Polynomial q;
  for (bool repeated = false; q.degree == 0; repeated = true) {
    con.end_line();
    const std::int32_t typed = ask_degree(run, " Osztó [q(x)] fokszáma (>_0): "_t, repeated);
    say(con, " és együtthatói "_t);
    con.end_line();
    read_coefficients(run, q.at, typed, repeated);
    q.degree = correct_degree(run, q.at, typed, " q(x) valójában "_t);
    con.end_line();
    if (q.degree == 0 && q.at[0] == 0.0) say(con, "****** OSZTÓ NEM LEHET =0 !!!!!! ******"_t);
  }
  con.end_line();
  return q;
}

// ---- the forms of a polynomial ----

// Coefficients take 8 columns with 3 decimals on the console, 10 with 6 in
// the report.
Real coefficient(const Channel& ch, double a) { return ch.is_report() ? real(a, 10, 6) : real(a, 8, 3); }

// The sign piece before every term but the leading one; a negative
// coefficient brings its own minus sign.
Text sign_piece(double a) { return a > 0 ? " +"_t : "  "_t; }

// Full form: every coefficient that is not exactly 0.0, so that nothing
// computed is hidden; the integer 0 stands only where no term was written
// (a residue at x^1 of a polynomial of degree 0 is a term).
void put_full_form(Channel& ch, const Polynomial& a) {
  const std::int32_t d = a.degree;
  bool wrote_a_term = d > 1;
  if (d > 1) put(ch, coefficient(ch, a.at[d]), "*x^"_t, d);
  for (std::int32_t i = d - 1; i >= 2; --i)
    if (a.at[i] != 0.0) {
      put(ch, sign_piece(a.at[i]), coefficient(ch, a.at[i]), "*x^"_t, i);
      wrote_a_term = true;
    }
  if (a.at[1] != 0.0) {
    put(ch, sign_piece(a.at[1]), coefficient(ch, a.at[1]), "*x"_t);
    wrote_a_term = true;
  }
  if (a.at[0] != 0.0) {
    put(ch, sign_piece(a.at[0]), coefficient(ch, a.at[0]));
    wrote_a_term = true;
  }
  if (!wrote_a_term) put(ch, 0);
}

// Step line: the working polynomial before the step, its terms that count
// as non-zero from the dividend's degree n down (the working degree is at
// least m >= 1 here), and the new quotient term. In the report a vanished
// leading term keeps its room, so that the steps line up.
void say_step(Channel& ch, std::int32_t n, const DivisionStep& step) {
  const Coefficients& p = step.working;
  put(ch, by_channel("( "_t, " ( "_t));
  if (counts_as_nonzero(p[n]))
    put(ch, coefficient(ch, p[n]), "*x^"_t, n);
  else if (ch.is_report())
    put(ch, "              "_t);
  for (std::int32_t i = n - 1; i >= 1; --i)
    if (counts_as_nonzero(p[i])) put(ch, sign_piece(p[i]), coefficient(ch, p[i]), "*x^"_t, i);
  if (counts_as_nonzero(p[0])) put(ch, sign_piece(p[0]), coefficient(ch, p[0]));
  say(ch, " ) "_t, " : q(x) = "_t, coefficient(ch, step.term), "*x^"_t, step.power, " = s["_t, step.power, "]"_t);
}

// The remainder line after the steps: the terms of r that count as non-zero
// from the dividend's degree n down (x^1 whenever it is not exactly 0.0); a
// constant remainder is always written.
void say_remainder(Channel& ch, std::int32_t n, const Polynomial& r) {
  put(ch, " r(x) = "_t);
  if (n >= 2 && counts_as_nonzero(r.at[n])) put(ch, coefficient(ch, r.at[n]), "*x^"_t, n);
  for (std::int32_t i = n - 1; i >= 2; --i)
    if (counts_as_nonzero(r.at[i])) put(ch, sign_piece(r.at[i]), coefficient(ch, r.at[i]), "*x^"_t, i);
  if (r.at[1] != 0.0) put(ch, sign_piece(r.at[1]), coefficient(ch, r.at[1]), "*x"_t);
  if (r.degree <= 0)
    put(ch, "  "_t, coefficient(ch, r.at[0]));
  else if (counts_as_nonzero(r.at[0]))
    put(ch, sign_piece(r.at[0]), coefficient(ch, r.at[0]));
  ch.end_line();
}

// ---- what the student sees of the division ----

void show_task(Run& run, const Polynomial& p, const Polynomial& q) {
  on_report(run, [&](Channel& rep) {
    say(rep, " A   p(x)=q(x)*s(x)+r(x)   maradékos osztás elvégzése, ahol "_t);
    say(rep, "     ~~~~~~~~~~~~~~~~~~~    "_t);
    rep.end_line();
    put(rep, "   p(x) = "_t);
    put_full_form(rep, p);
    rep.end_line();
    rep.end_line();
    put(rep, "   q(x) = "_t);
    put_full_form(rep, q);
    rep.end_line();
    rep.end_line();
    rep.end_line();
  });
}

// The steps shown, those whose working polynomial is still of degree m or
// more, each on the console and then in the report; with no step at all,
// the reason instead: its two console lines, then its report line.
void show_steps(Run& run, const Polynomial& p, const Polynomial& q, const LongDivision& division) {
  run.console.end_line();
  if (p.degree < q.degree) {
    constexpr Text degree_larger = " Osztó fokszáma nagyobb mint az osztandó fokszáma. "_t;
    say(run.console, degree_larger);
    say(run.console, " ################################################# "_t);
    say_report(run, degree_larger);
    return;
  }
  rows_on_both(run, division.steps, [&](Channel& ch, const DivisionStep& step) {
    if (step.working_degree >= q.degree) say_step(ch, p.degree, step);
  });
}

void show_remainder(Run& run, const Polynomial& p, const LongDivision& division) {
  block_on_both(run, [&](Channel& ch) { say_remainder(ch, p.degree, division.remainder); });
}

// The quotient and the remainder: the whole block on the console, then in
// the report.
void show_results(Run& run, const LongDivision& division) {
  block_on_both(run, [&](Channel& ch) {
    ch.end_line();
    ch.end_line();
    say(ch, " A hányados :"_t);
    put(ch, " s(x) = "_t);
    put_full_form(ch, division.quotient);
    ch.end_line();
    ch.end_line();
    say(ch, " A maradék :"_t);
    put(ch, " r(x) = "_t);
    put_full_form(ch, division.remainder);
    ch.end_line();
    ch.end_line();
  });
}

}  // namespace

void dialogue(Run& run) {
  opening(run);
  const Polynomial p = ask_dividend(run);
  const Polynomial q = ask_divisor(run);
  report_question(run);
  show_task(run, p, q);
  const LongDivision division = divide(p, q);
  show_steps(run, p, q, division);
  // A value beyond the double range ends the run with the error report,
  // after the steps carried out before it.
  if (division.stop) throw *division.stop;
  show_remainder(run, p, division);
  show_results(run, division);
  closing(run);
}

}  // namespace remdiv
