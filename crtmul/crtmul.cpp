// crtmul: a system of simultaneous congruences x = a_i (mod m_i) solved by
// the Chinese remainder theorem, step by step, or the product of two numbers
// U and V rebuilt from its residues modulo pairwise coprime moduli through
// the same steps.
//
// The theorem: when the moduli m_1 .. m_n are pairwise coprime, the system
// has exactly one solution below their product M = m_1*...*m_n. The
// quotient A_i = M/m_i is divisible by every modulus but m_i and coprime to
// m_i, so the auxiliary congruence A_i*y = 1 (mod m_i) has a solution y_i,
// found by the Euclidean algorithm on the linear equation
// c_i*y - m_i*z = 1 with c_i = A_i mod m_i (euclid.h). The term A_i*y_i*a_i
// is then a_i modulo m_i and 0 modulo every other modulus, so their sum
// x0 = SUM A_i*y_i*a_i solves the whole system, and every solution is
// x0 + k*M.
//
// The product mode turns a multiplication into such a system: the residues
// of U*V are those of u_i*v_i, u_i and v_i the residues of the factors, and
// when M exceeds |U*V| the least solution x0 is U*V itself, or U*V + M for a
// negative product.
//
// The checks that a data-entry pass must pass keep every number of the
// computation within 64 bits: each modulus and their product below 10^18 by
// the decimal size estimate (size_estimate.h), pairwise coprime by
// the gcd, and in the product mode |U*V| below M. Only the sum x0 (a term
// reaches almost M*|a_i|) and the product of two residues take 128 bits.
//
// The dialogue below reads in the order the student sees it; each step
// writes its own lines, to the console and, once the report is open, to the
// report. The arithmetic between them is congruences.cpp.
#include "crtmul/crtmul.h"

#include <cstdint>

#include "crtmul/congruences.h"
#include "crtmul/size_estimate.h"
#include "numbers/checked.h"

namespace crtmul {

using namespace frame;

namespace {

// ---- Questions -----------------------------------------------------------

// N multiplies; every other answer solves a congruence system, as k does.
bool ask_the_task(Run& run) {
  put(run.console, "Szimultán kongruenciarendszer megoldása (k) "_t, " vagy Nagy számok szorzása (N) "_t);
  run.console.flush();
  const int mode = choice_answer(run);
  run.console.end_line();
  return mode == 'N' || mode == 'n';
}

void ask_the_factors(Run& run, Task& t) {
  Channel& con = run.console;
  say(con, "A számok abszolút értéke és SZORZATUK is legfeljebb 10^18 lehet,"_t);
  t.U = ask_number(run, " egyik szám: U= "_t);
  t.V = ask_number(run, " másik szám: V= "_t);
  while (!product_may_fit(t.U, t.V)) {
    say(con, " a számok várható szorzata túl nagy "_t);
    t.U = again(run, ask_number(run, " egyik szám: U= "_t));
    t.V = again(run, ask_number(run, " másik szám: V= "_t));
  }
  con.end_line();
}

int ask_the_number_of_moduli(Run& run) {
  auto prompt = [&] {
    put(run.console, "Modulusok száma (max."_t, max_moduli, "): "_t);
    run.console.flush();
  };
  prompt();
  int n = numeric_answer32(run);
  while (n < 1 || n > max_moduli) {
    prompt();
    n = again(run, numeric_answer32(run));
  }
  return n;
}

void show_the_limits(Run& run, bool product) {
  Channel& con = run.console;
  con.end_line();
  say(con, " a számok abszolút értéke legfeljebb 10^18 lehet,"_t);
  say(con, "   sőt a modulusok SZORZATA is legfeljebb 10^18 lehet,"_t);
  if (product) say(con, "   de a modulusok SZORZATA > U*V   is kell, "_t);
  say(con, " a modulusoknak relatív prímeknek kell lenniük,"_t);
  con.end_line();
}

// One data-entry pass: every residue and modulus, or in the product mode
// every modulus. A repeated pass is asked again after a failed one.
void ask_the_congruences(Run& run, Task& t, bool repeated) {
  Channel& con = run.console;
  auto answer = [&] { return again_if(run, repeated, numeric_answer(run)); };
  for (int i = 1; i <= t.n; ++i) {
    if (t.product) {
      put(con, right(i, 2), ". modulus: m["_t, right(i, 2), "] = "_t);
      con.flush();
      t.m[i] = answer();
      continue;
    }
    put(con, right(i, 2), ".kongruencia: x = "_t);
    con.flush();
    t.a[i] = answer();
    put(con, "                               (mod "_t);
    con.flush();
    t.m[i] = answer();
  }
}

// ---- The checks of a pass ------------------------------------------------

struct Sizes {
  double sum = 0;        // of the moduli's sizes; a zero modulus has none
  bool zero = false;     // a modulus is 0
  bool refused = false;  // a modulus is 0 or too large
};

// Each modulus on its own, a line for each one refused.
Sizes check_each_modulus(Run& run, const Task& t) {
  Sizes sizes;
  for (int i = 1; i <= t.n; ++i) {
    if (t.m[i] == 0) {
      say(run.console, right(i, 2), ". modulus nem lehet 0 !"_t);
      sizes.zero = sizes.refused = true;
      continue;
    }
    const Extended size = size_estimate(t.m[i]);
    if (size > max_size) {
      say(run.console, right(i, 2), ". modulus túl nagy !"_t);
      sizes.refused = true;
    }
    sizes.sum = static_cast<double>(sizes.sum + size);
  }
  return sizes;
}

// In the product mode: |U*V| must stay below M. The estimates can pass a
// product within a hair of M: where M is known to fit, the exact comparison
// decides.
bool product_not_below_the_moduli(const Task& t, const Sizes& sizes) {
  if (t.U == 0 || t.V == 0) return false;
  if (size_estimate_of_product(t.U, t.V) >= sizes.sum) return true;
  if (sizes.zero || sizes.sum > max_size) return false;
  return magnitude(t.U) * magnitude(t.V) >= product_of_moduli(t);
}

// Every pair that is not coprime gets its own line. A gcd of -1 (from the
// modulus -2^63) counts as coprime.
bool pairs_are_coprime(Run& run, const Task& t) {
  bool coprime = true;
  for (int i = 1; i < t.n; ++i)
    for (int j = i + 1; j <= t.n; ++j) {
      const std::int64_t g = result_or_end(run, gcd(t.m[i], t.m[j]));
      if (g != 1 && g != -1) {
        say(run.console, "Hiba: "_t, t.m[i], " és "_t, t.m[j], " nem relatív prím!"_t);
        coprime = false;
      }
    }
  return coprime;
}

// Every check of the pass, each failed one with its line.
bool moduli_pass_every_check(Run& run, Task& t) {
  drop_the_signs(t);
  const Sizes sizes = check_each_modulus(run, t);
  bool pass = !sizes.refused;
  if (sizes.sum > max_size) {
    say(run.console, " modulusok szorzata túl nagy !"_t);
    pass = false;
  }
  if (t.product && product_not_below_the_moduli(t, sizes)) {
    say(run.console, " várhatóan:  U*V > modulusok szorzata !"_t);
    pass = false;
  }
  if (!pairs_are_coprime(run, t)) pass = false;
  return pass;
}

// Data-entry passes until the moduli pass every check.
void ask_the_moduli(Run& run, Task& t) {
  for (bool repeated = false;; repeated = true) {
    show_the_limits(run, t.product);
    ask_the_congruences(run, t, repeated);
    if (moduli_pass_every_check(run, t)) break;
    say(run.console, " Adja meg újra az adatokat: (kilépés: CTRL+C)"_t);
  }
  run.console.end_line();
}

// ---- The solution --------------------------------------------------------

void report_the_task(Run& run, const Task& t) {
  on_report(run, [&](Channel& rep) {
    if (!t.product) {
      say(rep, "Feladat: Szimultán kongruenciarendszer megoldása."_t);
      return;
    }
    say(rep, "Feladat: Két nagy szám szorzása."_t);
    say(rep, "  egyik szám: U= "_t, t.U);
    say(rep, "  másik szám: V= "_t, t.V);
    rep.end_line();
    say(rep, " A modulusok: "_t);
    for (int i = 1; i <= t.n; ++i) say(rep, " m"_t, i, " = "_t, t.m[i]);
    rep.end_line();
  });
}

void show_the_residues_of_the_product(Run& run, Task& t) {
  Channel& con = run.console;
  con.end_line();
  say(con, " Az U*V szorzat maradékai: "_t);
  for (int i = 1; i <= t.n; ++i) {
    const std::int64_t u = int_mod(t.U, t.m[i]);
    const std::int64_t v = int_mod(t.V, t.m[i]);
    t.a[i] = residue_of_product(u, v, t.m[i]);
    say(con, "a"_t, right(i, 2), " = U*V = "_t, u, "*"_t, v, " = "_t, t.a[i], " (mod "_t, t.m[i], ")"_t);
    say_report(run, "a"_t, i, " = U*V = "_t, u, "*"_t, v, " = "_t, t.a[i], " (mod "_t, t.m[i], ")"_t);
  }
}

// The system to solve: on the console in the product mode only, where the
// residues were computed rather than typed.
void show_the_system(Run& run, const Task& t) {
  auto system = [&](Channel& ch) {
    ch.end_line();
    say(ch, " A megoldandó kongruencia-rendszer:"_t);
    ch.end_line();
    for (int i = 1; i <= t.n; ++i) say(ch, right(i, 3), ")  x = "_t, t.a[i], "   (mod "_t, t.m[i], ")"_t);
  };
  if (t.product)
    block_on_both(run, system);
  else
    on_report(run, system);
}

void show_the_product_of_the_moduli(Run& run, Task& t) {
  block_on_both(run, [](Channel& ch) {
    ch.end_line();
    say(ch, " A MEGOLDÁS:"_t);
    ch.end_line();
  });
  t.M = product_of_moduli(t);
  run.console.end_line();
  say_both(run, " modulusok szorzata:  M = "_t, t.M);
}

// A_i = M/m_i, and c_i, its residue, where it is not below m_i already.
// The line is left open and flushed before its end.
void show_the_quotient(Run& run, int i, std::int64_t A, std::int64_t c, std::int64_t m) {
  block_on_both(run, [&](Channel& ch) {
    ch.end_line();
    put(ch, "A"_t, i, " = M/m"_t, i, " = "_t, A, ", "_t);
    ch.flush();
    if (c != A)
      say(ch, " = "_t, c, " (mod "_t, m, ")"_t);
    else
      ch.end_line();
  });
}

// A_i*y_i = 1 (mod m_i) for each modulus: c_i*y - m_i*z = 1, y taken below
// m_i.
void solve_the_auxiliary_congruences(Run& run, Task& t) {
  for (int i = 1; i <= t.n; ++i) {
    t.A[i] = t.M / t.m[i];
    const std::int64_t c = reduced_coefficient(t.A[i], t.m[i]);
    show_the_quotient(run, i, t.A[i], c, t.m[i]);
    t.y[i] = result_or_end(run, linear_equation(c, -t.m[i], 1)).x;
    if (t.y[i] < 0) t.y[i] += t.m[i];
    block_on_both(run, [&](Channel& ch) {
      say(ch, "  az  A"_t, i, "*y"_t, i, "=1 (mod m"_t, i, ")  kongruencia és megoldása:"_t);
      say(ch, "      "_t, c, "*y"_t, i, "=1 (mod "_t, t.m[i], ")  =>  y"_t, i, " = "_t, t.y[i]);
    });
  }
}

// x0 as the sum of the terms, reduced mod M where it is not in 0 .. M-1;
// in the report an empty line stands before it.
void write_the_sum(Channel& ch, const Task& t) {
  if (ch.is_report()) ch.end_line();
  put(ch, by_channel(" x0 = SUM (Ai*yi*ai) =  "_t, " x0 = SUM (Ai*yi*ai) = "_t));
  for (int i = 1; i <= t.n; ++i) put(ch, " + "_t, t.A[i], "*"_t, t.y[i], "*"_t, t.a[i]);
  ch.end_line();
  put(ch, " = "_t, t.S);
  if (t.S < 0 || t.S > t.M - 1) put(ch, " = "_t, t.X, " (mod M)"_t);
  ch.end_line();
  ch.end_line();
}

void show_the_particular_solution(Run& run, Task& t) {
  t.S = sum_of_terms(t);
  t.X = least_residue(t.S, t.M);
  block_on_both(run, [&](Channel& ch) {
    ch.end_line();
    say(ch, " A kongruenciarendszer egy megoldása: "_t);
    write_the_sum(ch, t);
  });
}

// Left open: the closing's line ends finish it.
void show_the_general_solution(Run& run, const Task& t) {
  block_on_both(run, [&](Channel& ch) {
    say(ch, " az általános megoldás: "_t);
    ch.end_line();
    put(ch, "   x  =  x0 + k*M  =  "_t, t.X, " + k*"_t, t.M, "   (k egész)"_t);
    ch.flush();
  });
}

void show_the_product(Run& run, const Task& t) {
  say_both(run, "  Tehát a szorzat értéke: U*V = "_t, product_from_solution(t));
}

}  // namespace

void too_many_steps(Run& run) {
  say(run.console, " túl sok lépés"_t);
  throw ImmediateEnd{0};
}

void dialogue(Run& run) {
  Task t;
  opening(run);
  t.product = ask_the_task(run);
  input_rules(run);
  if (t.product) ask_the_factors(run, t);
  t.n = ask_the_number_of_moduli(run);
  ask_the_moduli(run, t);
  report_question(run);

  report_the_task(run, t);
  if (t.product) show_the_residues_of_the_product(run, t);
  show_the_system(run, t);
  show_the_product_of_the_moduli(run, t);
  solve_the_auxiliary_congruences(run, t);
  show_the_particular_solution(run, t);
  if (t.product)
    show_the_product(run, t);
  else
    show_the_general_solution(run, t);
  closing(run);
}

}  // namespace crtmul
