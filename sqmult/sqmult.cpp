// sqmult: u^k (mod m) for large numbers by repeated squaring, showing the
// table of squares u^(2^i) mod m, k in binary, the running product of the
// squares that k's digits select, and the result.
#include "sqmult.h"

#include <array>
#include <cstdint>

#include "checked.h"

namespace sqmult {

using namespace frame;

void dialogue(Run& run) {
  Channel& con = run.console;
  Channel& rep = run.report;
  constexpr std::int64_t limit = 2000000000;  // |m| <= 2*10^9 keeps every product in 64 bits

  std::array<std::int64_t, 201> U{};  // U[i] = u^(2^i) mod m
  std::array<std::int64_t, 201> T{};  // T[i] = 2^i
  std::array<bool, 64> B{};           // B[j]: bit j of k is set

  opening(run);
  input_rules(run);

  std::int64_t u = ask_number(run, "u := "_t);
  std::int64_t k = ask_number(run, "k := "_t);
  while (k < 0) k = again(run, ask_number(run, "  k nem lehet negatív, adja meg újra := "_t));
  std::int64_t m = ask_number(run, "m (<2*10^9) := "_t);
  while (m == 0 || m > limit || m < -limit) {
    if (m == 0)
      m = again(run, ask_number(run, "  m nem lehet 0, adja meg újra := "_t));
    else
      m = again(run, ask_number(run, "  m túl nagy, adja meg újra := "_t));
  }

  // A large base is reduced first, and the console says so.
  U[0] = u;
  if (u > limit) {
    U[0] = int_mod(u, m);
    say(con, " u[0]:= "_t, U[0], " =u (mod "_t, m, ")"_t);
  }
  con.end_line();

  report_question(run);
  if (rep.is_open()) {
    say(rep, u, "^"_t, k, " (mod "_t, m, ")  kiszámítása: "_t);
    rep.end_line();
    if (u > limit) say(rep, " u[0]:= "_t, U[0], " =u (mod "_t, m, ")"_t);
    rep.end_line();
  }

  // Square table, up to the highest set bit of k.
  auto square_line = [&](Channel& ch, int i) {
    say(ch, " u["_t, right(i, 2), "] = u^(2^"_t, right(i, 2), ") = "_t, right(U[i], 9), "     (mod "_t, m, ")"_t);
  };
  U[0] = int_mod(U[0], m);
  int i = 0;
  std::int64_t P = 1;
  T[0] = 1;
  square_line(con, 0);
  square_line(rep, 0);
  while (P <= k / 2) {  // 2P <= k, without doubling past 2^62
    ++i;
    P = 2 * P;
    U[i] = int_mod(U[i - 1] * U[i - 1], m);
    square_line(con, i);
    square_line(rep, i);
    T[i] = 2 * T[i - 1];
  }
  const int L = i;
  con.end_line();
  rep.end_line();

  // k in binary, most significant digit first.
  for (int j = 0; j <= L; ++j) B[j] = (T[j] | k) == k;
  auto binary_lines = [&](Channel& ch) {
    put(ch, " k = "_t);
    for (int j = L; j >= 0; --j) put(ch, single(B[j] ? '1' : '0'));
    say(ch, " (bin)"_t);
    ch.end_line();
  };
  binary_lines(con);
  binary_lines(rep);

  // Running product: each line shows the product so far and the squares
  // still to be multiplied.
  std::int64_t R = 1;
  auto product_lines = [&](Channel& ch) {
    ch.end_line();
    say(ch, " u^k = "_t);
    R = 1;
    for (int j = 0; j <= L; ++j) {
      if (!B[j]) continue;
      R = int_mod(R * U[j], m);
      put(ch, " = "_t, R);
      for (int t = j + 1; t <= L; ++t)
        if (B[t]) put(ch, "*"_t, U[t]);
      ch.end_line();
    }
  };
  product_lines(con);
  if (rep.is_open()) product_lines(rep);

  auto result_line = [&](Channel& ch) { say(ch, U[0], "^"_t, k, " = "_t, R, " (mod "_t, m, ") "_t); };
  con.end_line();
  result_line(con);
  if (rep.is_open()) {
    rep.end_line();
    rep.end_line();
    say(rep, " Tehát: "_t);
    rep.end_line();
    result_line(rep);
    rep.end_line();
    say(rep, " eof "_t);
    rep.end_line();
    rep.close();
  }

  closing(run);
}

}  // namespace sqmult
