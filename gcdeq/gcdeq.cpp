// gcdeq: the greatest common divisor (lnko) of two integers by the Euclidean
// algorithm, with the coefficients kszi and zeta of the extended algorithm
// at every division step; and the linear Diophantine equation Ax+By=C,
// whose coefficients of the gcd come either straight from the division loop
// or from walking the division steps backwards (back-substitution).
//
// Every value is carried in 128 bits (frame::Wide). A 64-bit input can need
// more: |-2^63| and the normalised C = 2^63 have no 64-bit form, and the
// coefficients, x0 and y0 of an equation near 10^18 leave 64 bits. 128 bits
// always suffice: the operands are at most 2^63, every coefficient of the
// extended algorithm is at most the larger operand in size, and C div d is
// at most 2^63, so no product formed here exceeds 2^126.
#include "gcdeq.h"

#include <array>

namespace gcdeq {

using namespace frame;

namespace {

Wide magnitude(Wide v) { return v < 0 ? -v : v; }

}  // namespace

void dialogue(Run& run) {
  Channel& con = run.console;
  Channel& rep = run.report;

  // Step tables for the back-substitution: R[j+2] and Q[j+1] are the
  // remainder and quotient of division step j, R[1] and R[2] the ordered
  // operands; U and V are the back coefficients. Operands up to 2^63 take
  // at most 90 steps, so no index comes near the end of the tables.
  constexpr int table_size = 500;
  std::array<Wide, table_size> R{}, Q{}, U{}, V{};

  opening(run);

  say(con, " e = Euklideszi algoritmus "_t);
  put(con, " d = Diofantikus egyenlet  "_t);
  con.flush();
  const int mode = choice_answer(run);
  const bool euclid = mode == 'e' || mode == 'E';

  con.end_line();
  say(con, " a számok abszolút értéke legfeljebb 10^18 lehet"_t);
  input_rules(run);

  Wide a = 0, b = 0;         // the two numbers the division loop orders
  Wide A = 0, B = 0, C = 0;  // the equation, normalised to C >= 0
  bool back = false;         // the back-substitution way

  if (euclid) {
    say(con, " lnko(a,b) meghatározása "_t);
    con.end_line();
    a = ask_number(run, " egyik szám : "_t);
    b = ask_number(run, " másik szám : "_t);
    if (a == 0 || b == 0) {
      say(con, " Ha egyik szám=0 akkor lnko=másik szám."_t);
      closing(run);
      return;
    }
    con.end_line();
    report_question(run);
    if (rep.is_open()) {
      say(rep, " lnko("_t, magnitude(a), ","_t, magnitude(b), ") meghatározása "_t);
      rep.end_line();
    }
  } else {
    say(con, " Ax+By=C egyenlet megoldása "_t);
    con.end_line();
    A = ask_number(run, "A : "_t);
    B = ask_number(run, "B : "_t);
    C = ask_number(run, "C : "_t);
    if (C < 0) {
      A = -A;
      B = -B;
      C = -C;
    }
    if (A == 0 && B == 0) {
      if (C == 0)
        say(con, " Az egyenletnek minden x,y valós szám gyöke."_t);
      else
        say(con, " Az egyenletnek nincs gyöke."_t);
      closing(run);
      return;
    }
    con.end_line();
    put(con, " visszafejtéssel vagy közvetlen számolással? (v/k) "_t);
    con.flush();
    const int way = choice_answer(run);
    back = way == 'v' || way == 'V';
    con.end_line();
    report_question(run);
    if (rep.is_open()) {
      put(rep, " Ax+By=C  azaz  "_t, "   "_t, A);
      if (B > 0)
        put(rep, "x + "_t, B);
      else
        put(rep, "x - "_t, magnitude(B));
      say(rep, "y = "_t, C);
      rep.end_line();
      say(rep, " egyenlet megoldása, "_t, back ? " visszafejtéssel"_t : " visszafejtés nélkül"_t);
      rep.end_line();
    }
    a = A;
    b = B;
  }

  // Ordered operands, larger first.
  const bool exchanged = magnitude(b) > magnitude(a);
  R[1] = exchanged ? magnitude(b) : magnitude(a);
  R[2] = exchanged ? magnitude(a) : magnitude(b);
  const int W = R[1] < 10000 ? 4 : 9;

  // Division loop: dividend = quotient * divisor + remainder, and the
  // coefficients with kszi*R[1] + zeta*R[2] = remainder.
  Wide dividend = R[1], divisor = R[2];
  Wide kszi_prev = 1, kszi_cur = 0, zeta_prev = 0, zeta_cur = 1;
  std::int32_t j = 1;
  if (divisor != 0) con.end_line();
  while (divisor != 0) {
    const Wide quotient = dividend / divisor;
    const Wide remainder = dividend % divisor;
    if (back) {
      R[j + 2] = remainder;
      Q[j + 1] = quotient;
    }
    auto division = [&](Channel& ch) {
      put(ch, "<"_t, right(dividend, W), "> = <"_t, right(divisor, W), "> * "_t, right(quotient, W), " + <"_t,
          right(remainder, W), ">"_t);
    };
    division(con);
    if (rep.is_open()) division(rep);
    const Wide kszi_new = kszi_prev - quotient * kszi_cur;
    const Wide zeta_new = zeta_prev - quotient * zeta_cur;
    if (back) {
      con.end_line();
      if (rep.is_open()) rep.end_line();
    } else {
      say(con, " ,   kszi["_t, right(j, 2), "]="_t, right(kszi_new, W), " , zeta["_t, right(j, 2), "]="_t,
          right(zeta_new, W));
      if (rep.is_open())
        say(rep, "  ,    kszi["_t, right(j, 2), "]="_t, right(kszi_new, W), " , zeta["_t, right(j, 2), "]="_t,
            right(zeta_new, W));
    }
    dividend = divisor;
    divisor = remainder;
    kszi_prev = kszi_cur;
    kszi_cur = kszi_new;
    zeta_prev = zeta_cur;
    zeta_cur = zeta_new;
    ++j;
    // Step guard of the tables' size; operands of 64 bits never reach it.
    if (!back && j >= table_size - 1) {
      say(con, " Túl sok lépés !!! "_t);
      if (rep.is_open()) say(rep, " Túl sok lépés !!! "_t);
    }
  }
  const int N = j - 1;
  const Wide d = dividend;

  con.end_line();
  say(con, " lnko("_t, R[1], ","_t, R[2], ") = "_t, d);
  con.end_line();
  if (rep.is_open()) {
    rep.end_line();
    say(rep, "d=lnko("_t, R[1], ","_t, R[2], ") = "_t, d);
    rep.end_line();
  }
  if (euclid) {
    closing(run);
    return;
  }

  if (C % d != 0) {
    say(con, " C nem osztható lnko(A,B)-val => az egyenlet nem oldható meg! "_t);
    if (rep.is_open()) say(rep, "C nem osztható lnko(A,B)-val => az egyenlet nem oldható meg!"_t);
    closing(run);
    return;
  }

  // Coefficients of R[1] and R[2] in d.
  Wide c1 = kszi_prev, c2 = zeta_prev;
  if (back) {
    // Back-substitution: from d = R[N-1] - Q[N]*R[N], each remainder is
    // replaced by the division step that produced it, down to R[1], R[2].
    if (N >= 2) {
      U[N] = 1;
      V[N] = -Q[N];
      for (int i = N - 1; i >= 2; --i) {
        auto chain = [&](Channel& ch, Text end) {
          put(ch, " = "_t, right(U[i + 1], W), " * <"_t, right(R[i], W));
          if (V[i + 1] < 0)
            say(ch, "> + ("_t, right(V[i + 1], W), ") * <"_t, right(R[i + 1], W), end);
          else
            say(ch, "> + "_t, right(V[i + 1], W), " * <"_t, right(R[i + 1], W), "> "_t);
        };
        chain(con, "> "_t);
        if (rep.is_open()) chain(rep, ">"_t);
        U[i] = V[i + 1];
        V[i] = U[i + 1] - V[i + 1] * Q[i];
        auto substitution = [&](Channel& ch) {
          say(ch, " == "_t, right(U[i + 1], W), " * <"_t, right(R[i], W), W == 4 ? "> + "_t : "> +"_t,
              right(V[i + 1], W), " * ( <"_t, right(R[i - 1], W), "> - "_t, right(Q[i], W), " * <"_t, right(R[i], W),
              "> )"_t);
        };
        substitution(con);
        if (rep.is_open()) substitution(rep);
      }
    } else if (N == 1) {
      U[2] = 0;
      V[2] = 1;
    } else {
      U[2] = 1;
      V[2] = 0;
    }
    auto final_chain = [&](Channel& ch) {
      say(ch, " = "_t, right(U[2], W), " * <"_t, right(R[1], W), "> + "_t, right(V[2], W), " * <"_t, right(R[2], W),
          "> "_t);
    };
    final_chain(con);
    if (rep.is_open()) final_chain(rep);
    c1 = U[2];
    c2 = V[2];
  }

  // Coefficients of A and B: d = cA*A + cB*B after the sign correction.
  Wide cA = exchanged ? c2 : c1;
  Wide cB = exchanged ? c1 : c2;
  if (A < 0) cA = -cA;
  if (B < 0) cB = -cB;
  const Wide x0 = cA * (C / d);
  const Wide y0 = cB * (C / d);

  // Steps of the general solution: x = x0 + k*sx, y = y0 - k*sy needs
  // A*sx = B*sy. With A and B of opposite signs that takes the signed
  // B/d and A/d; otherwise |B|/d and |A|/d.
  const bool opposite = (A < 0 && B > 0) || (A > 0 && B < 0);
  const Wide sx = opposite ? B / d : magnitude(B) / d;
  const Wide sy = opposite ? A / d : magnitude(A) / d;

  auto particular = [&](Channel& ch) {
    ch.end_line();
    say(ch, " x0 = "_t, cA, "*C/d = "_t, x0, " , "_t);
    say(ch, " y0 = "_t, cB, "*C/d = "_t, y0, " . "_t);
  };
  particular(con);
  if (rep.is_open()) particular(rep);

  auto general = [&](Channel& ch, Text x_label, Text y_label) {
    ch.end_line();
    say(ch, " Az általános megoldás: "_t);
    ch.end_line();
    say(ch, x_label, x0, " +k*"_t, sx, "  (k egész)"_t);
    say(ch, y_label, y0, " -k*"_t, sy, "  (k egész)"_t);
  };
  general(con, " x = x0+k*b/d = "_t, " y = y0-k*a/d = "_t);
  if (rep.is_open()) general(rep, " x = x0+k*B/d = "_t, " y = y0-k*A/d = "_t);

  closing(run);
}

}  // namespace gcdeq
