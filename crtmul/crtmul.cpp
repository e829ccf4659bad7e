// crtmul: a system of simultaneous congruences x = a_i (mod m_i) solved by
// the Chinese remainder theorem, step by step (M, the quotients A_i, the
// auxiliary congruences A_i*y = 1 (mod m_i), the particular and the general
// solution), or the product of two numbers U and V rebuilt from its residues
// modulo pairwise coprime moduli through the same steps.
#include "crtmul.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "euclid.h"
#include "checked.h"
#include "size_estimate.h"

namespace crtmul {

using namespace frame;

namespace {

constexpr int max_moduli = 100;

Wide magnitude(std::int64_t x) { return x < 0 ? -static_cast<Wide>(x) : static_cast<Wide>(x); }

}  // namespace

void too_many_steps(Run& run) {
  say(run.console, " túl sok lépés"_t);
  throw ImmediateEnd{0};
}

void dialogue(Run& run) {
  Channel& con = run.console;
  Channel& rep = run.report;

  // Positions 1..n: residues, moduli, the quotients M/m_i and the solutions
  // of the auxiliary congruences. A residue that is never read stays 0.
  std::array<std::int64_t, max_moduli + 1> a{}, m{}, A{}, y{};

  opening(run);

  put(con, "Szimultán kongruenciarendszer megoldása (k) "_t, " vagy Nagy számok szorzása (N) "_t);
  con.flush();
  int mode = choice_answer(run);
  if (mode >= 'a' && mode <= 'z') mode = mode - 'a' + 'A';
  // N multiplies; every other answer solves a congruence system, as k does.
  const bool product = mode == 'N';
  con.end_line();
  input_rules(run);

  std::int64_t U = 1, V = 1;
  if (product) {
    say(con, "A számok abszolút értéke és SZORZATUK is legfeljebb 10^18 lehet,"_t);
    U = ask_number(run, " egyik szám: U= "_t);
    V = ask_number(run, " másik szám: V= "_t);
    // A zero factor makes the product zero, which always fits.
    while (U != 0 && V != 0 && size_estimate_of_product(U, V) >= 18) {
      say(con, " a számok várható szorzata túl nagy "_t);
      U = again(run, ask_number(run, " egyik szám: U= "_t));
      V = again(run, ask_number(run, " másik szám: V= "_t));
    }
    con.end_line();
  }

  auto count_prompt = [&] {
    put(con, "Modulusok száma (max."_t, max_moduli, "): "_t);
    con.flush();
  };
  count_prompt();
  int n = numeric_answer32(run);
  while (n < 1 || n > max_moduli) {
    count_prompt();
    n = again(run, numeric_answer32(run));
  }

  // Data-entry passes, until the moduli pass every check. Every value of a
  // pass is asked again after a failed one.
  bool repeated_pass = false;
  bool retry;
  do {
    con.end_line();
    say(con, " a számok abszolút értéke legfeljebb 10^18 lehet,"_t);
    say(con, "   sőt a modulusok SZORZATA is legfeljebb 10^18 lehet,"_t);
    if (product) say(con, "   de a modulusok SZORZATA > U*V   is kell, "_t);
    say(con, " a modulusoknak relatív prímeknek kell lenniük,"_t);
    con.end_line();

    auto answer = [&] {
      std::int64_t value = numeric_answer(run);
      return repeated_pass ? again(run, value) : value;
    };
    for (int i = 1; i <= n; ++i) {
      if (!product) {
        put(con, right(i, 2), ".kongruencia: x = "_t);
        con.flush();
        a[i] = answer();
        put(con, "                               (mod "_t);
        con.flush();
        m[i] = answer();
      } else {
        put(con, right(i, 2), ". modulus: m["_t, right(i, 2), "] = "_t);
        con.flush();
        m[i] = answer();
      }
    }

    retry = false;
    // Each modulus on its own. -2^63 has no positive counterpart and stays
    // as typed; its size refuses it. A zero modulus has no size and adds
    // nothing to the sum of sizes.
    double size_sum = 0;
    bool zero_modulus = false;
    for (int i = 1; i <= n; ++i) {
      if (m[i] < 0 && m[i] != std::numeric_limits<std::int64_t>::min()) m[i] = -m[i];
      if (m[i] == 0) {
        say(con, right(i, 2), ". modulus nem lehet 0 !"_t);
        retry = true;
        zero_modulus = true;
        continue;
      }
      const long double size = size_estimate(m[i]);
      if (size > 18) {
        say(con, right(i, 2), ". modulus túl nagy !"_t);
        retry = true;
      }
      size_sum = static_cast<double>(size_sum + size);
    }
    if (size_sum > 18) {
      say(con, " modulusok szorzata túl nagy !"_t);
      retry = true;
    }
    if (product && U != 0 && V != 0) {
      bool too_small = size_estimate_of_product(U, V) >= size_sum;
      // The estimates can pass a product within a hair of M: where M is
      // known to fit, the exact comparison decides.
      if (!too_small && !zero_modulus && size_sum <= 18) {
        Wide M = 1;
        for (int i = 1; i <= n; ++i) M *= m[i];
        too_small = magnitude(U) * magnitude(V) >= M;
      }
      if (too_small) {
        say(con, " várhatóan:  U*V > modulusok szorzata !"_t);
        retry = true;
      }
    }
    // Every pair that is not coprime gets its own line. A gcd of -1 (from
    // the modulus -2^63) counts as coprime.
    for (int i = 1; i < n; ++i)
      for (int j = i + 1; j <= n; ++j) {
        const std::int64_t g = result_or_end(run, gcd(m[i], m[j]));
        if (g != 1 && g != -1) {
          say(con, "Hiba: "_t, m[i], " és "_t, m[j], " nem relatív prím!"_t);
          retry = true;
        }
      }
    if (retry) say(con, " Adja meg újra az adatokat: (kilépés: CTRL+C)"_t);
    repeated_pass = true;
  } while (retry);
  con.end_line();

  report_question(run);

  if (!product) {
    if (rep.is_open()) say(rep, "Feladat: Szimultán kongruenciarendszer megoldása."_t);
  } else {
    if (rep.is_open()) {
      say(rep, "Feladat: Két nagy szám szorzása."_t);
      say(rep, "  egyik szám: U= "_t, U);
      say(rep, "  másik szám: V= "_t, V);
      rep.end_line();
      say(rep, " A modulusok: "_t);
      for (int i = 1; i <= n; ++i) say(rep, " m"_t, i, " = "_t, m[i]);
      rep.end_line();
    }

    // The residues of U*V, from those of U and V (truncated remainders, so
    // a negative factor gives negative residues).
    con.end_line();
    say(con, " Az U*V szorzat maradékai: "_t);
    for (int i = 1; i <= n; ++i) {
      const std::int64_t u = int_mod(U, m[i]);
      const std::int64_t v = int_mod(V, m[i]);
      a[i] = static_cast<std::int64_t>(static_cast<Wide>(u) * v % m[i]);
      say(con, "a"_t, right(i, 2), " = U*V = "_t, u, "*"_t, v, " = "_t, a[i], " (mod "_t, m[i], ")"_t);
      if (rep.is_open()) say(rep, "a"_t, i, " = U*V = "_t, u, "*"_t, v, " = "_t, a[i], " (mod "_t, m[i], ")"_t);
    }
  }

  auto system_echo = [&](Channel& ch) {
    ch.end_line();
    say(ch, " A megoldandó kongruencia-rendszer:"_t);
    ch.end_line();
    for (int i = 1; i <= n; ++i) say(ch, right(i, 3), ")  x = "_t, a[i], "   (mod "_t, m[i], ")"_t);
  };
  if (product) system_echo(con);
  if (rep.is_open()) system_echo(rep);

  con.end_line();
  say(con, " A MEGOLDÁS:"_t);
  con.end_line();
  if (rep.is_open()) {
    rep.end_line();
    say(rep, " A MEGOLDÁS:"_t);
    rep.end_line();
  }

  // The checks keep the product of the moduli below about 10^18.
  std::int64_t M = 1;
  for (int i = 1; i <= n; ++i) M *= m[i];
  con.end_line();
  say(con, " modulusok szorzata:  M = "_t, M);
  if (rep.is_open()) say(rep, " modulusok szorzata:  M = "_t, M);

  for (int i = 1; i <= n; ++i) {
    A[i] = M / m[i];
    const bool reduced = A[i] > m[i] - 1;
    const std::int64_t c = reduced ? A[i] % m[i] : A[i];
    auto quotient_line = [&](Channel& ch) {
      put(ch, "A"_t, i, " = M/m"_t, i, " = "_t, A[i], ", "_t);
      ch.flush();
      if (reduced)
        say(ch, " = "_t, c, " (mod "_t, m[i], ")"_t);
      else
        ch.end_line();
    };
    con.end_line();
    quotient_line(con);
    if (rep.is_open()) {
      rep.end_line();
      quotient_line(rep);
    }

    y[i] = result_or_end(run, linear_equation(c, -m[i], 1)).x;
    if (y[i] < 0) y[i] += m[i];
    auto congruence_lines = [&](Channel& ch) {
      say(ch, "  az  A"_t, i, "*y"_t, i, "=1 (mod m"_t, i, ")  kongruencia és megoldása:"_t);
      say(ch, "      "_t, c, "*y"_t, i, "=1 (mod "_t, m[i], ")  =>  y"_t, i, " = "_t, y[i]);
    };
    congruence_lines(con);
    if (rep.is_open()) congruence_lines(rep);
  }

  // The raw sum in 128 bits: a term reaches almost M*|a_i|, beyond 64 bits
  // for large residues. At most 15 moduli above 1 fit below 10^18 and a
  // modulus 1 gives y = 0, so the sum always fits.
  Wide S = 0;
  for (int i = 1; i <= n; ++i) S += static_cast<Wide>(A[i]) * y[i] * a[i];
  Wide X = S % M;
  if (X < 0) X += M;

  auto sum_lines = [&](Channel& ch, Text opening_text) {
    put(ch, opening_text);
    for (int i = 1; i <= n; ++i) put(ch, " + "_t, A[i], "*"_t, y[i], "*"_t, a[i]);
    ch.end_line();
    put(ch, " = "_t, S);
    if (S < 0 || S > M - 1) put(ch, " = "_t, X, " (mod M)"_t);
    ch.end_line();
    ch.end_line();
  };
  con.end_line();
  say(con, " A kongruenciarendszer egy megoldása: "_t);
  sum_lines(con, " x0 = SUM (Ai*yi*ai) =  "_t);
  if (rep.is_open()) {
    rep.end_line();
    say(rep, " A kongruenciarendszer egy megoldása: "_t);
    rep.end_line();
    sum_lines(rep, " x0 = SUM (Ai*yi*ai) = "_t);
  }

  if (!product) {
    // Left open: the closing's line ends finish it.
    auto general_solution = [&](Channel& ch) {
      say(ch, " az általános megoldás: "_t);
      ch.end_line();
      put(ch, "   x  =  x0 + k*M  =  "_t, X, " + k*"_t, M, "   (k egész)"_t);
      ch.flush();
    };
    general_solution(con);
    if (rep.is_open()) general_solution(rep);
  } else {
    // |U*V| < M, so X is U*V itself, or U*V + M for a negative product.
    const bool negative = (U < 0) != (V < 0) && U != 0 && V != 0;
    const Wide value = negative ? X - M : X;
    say(con, "  Tehát a szorzat értéke: U*V = "_t, value);
    if (rep.is_open()) say(rep, "  Tehát a szorzat értéke: U*V = "_t, value);
  }

  closing(run);
}

}  // namespace crtmul
