// sqmult: u^k (mod m) for large numbers by repeated squaring.
//
// Squaring the base again and again gives the table u^(2^i) mod m, one
// line for each binary digit of k; k = sum of the 2^i where its digit i is
// 1, so u^k is the product of the squares those digits select. The student
// sees the table, k in binary, the running product (each line the product
// so far, then the squares still to be multiplied) and the result. Every
// product is reduced mod m at once, and |m| <= 2*10^9 keeps each product of
// two remainders within 64 bits. A base above 2*10^9 is reduced first, and
// the console says so before the report question. The arithmetic is in
// power.cpp; this file is the dialogue: what is asked, and how each step is
// shown on the console and in the report.
#include "sqmult/sqmult.h"

#include "sqmult/power.h"

namespace sqmult {

using namespace frame;

namespace {

// The numbers as answered: k not negative, m not 0 and within the limit.
struct Question {
  std::int64_t u = 0;
  std::int64_t k = 0;
  std::int64_t m = 0;
};

std::int64_t ask_exponent(Run& run) {
  std::int64_t k = ask_number(run, "k := "_t);
  while (k < 0) k = again(run, ask_number(run, "  k nem lehet negatív, adja meg újra := "_t));
  return k;
}

std::int64_t ask_modulus(Run& run) {
  std::int64_t m = ask_number(run, "m (<2*10^9) := "_t);
  while (m == 0 || m > modulus_limit || m < -modulus_limit) {
    Text refusal = m == 0 ? "  m nem lehet 0, adja meg újra := "_t : "  m túl nagy, adja meg újra := "_t;
    m = again(run, ask_number(run, refusal));
  }
  return m;
}

bool base_reduced_first(const Question& q) { return q.u > modulus_limit; }

void reduced_base_line(Channel& ch, const Question& q, const Powering& p) {
  say(ch, " u[0]:= "_t, p.square[0], " =u (mod "_t, q.m, ")"_t);
}

// On the console only, ahead of the report question.
void show_reduced_base(Run& run, const Question& q, const Powering& p) {
  if (base_reduced_first(q)) reduced_base_line(run.console, q, p);
  run.console.end_line();
}

// The report's first lines name the task with the base as typed.
void report_the_task(Run& run, const Question& q, const Powering& p) {
  on_report(run, [&](Channel& rep) {
    say(rep, q.u, "^"_t, q.k, " (mod "_t, q.m, ")  kiszámítása: "_t);
    rep.end_line();
    if (base_reduced_first(q)) reduced_base_line(rep, q, p);
    rep.end_line();
  });
}

// The table of squares, line by line on the console and in the report.
void show_squares(Run& run, const Question& q, const Powering& p) {
  rows_on_both(run, p.top + 1, [&](Channel& ch, int i) {
    say(ch, " u["_t, right(i, 2), "] = u^(2^"_t, right(i, 2), ") = "_t, right(p.square[i], 9), "     (mod "_t, q.m,
        ")"_t);
  });
  say_both(run);
}

// k in binary, most significant digit first, and an empty line.
void show_binary(Run& run, const Powering& p) {
  block_on_both(run, [&](Channel& ch) {
    put(ch, " k = "_t);
    for (int i = p.top; i >= 0; --i) put(ch, single(p.digit[i] ? '1' : '0'));
    say(ch, " (bin)"_t);
    ch.end_line();
  });
}

// One line for each digit 1: the product so far, then the squares still to
// be multiplied. The console's lines all come first; the report's are the
// same lines worked out again.
void show_running_product(Run& run, const Powering& p) {
  block_on_both(run, [&](Channel& ch) {
    ch.end_line();
    say(ch, " u^k = "_t);
    for (int i = 0; i <= p.top; ++i) {
      if (!p.digit[i]) continue;
      put(ch, " = "_t, p.product[i]);
      for (int later = i + 1; later <= p.top; ++later)
        if (p.digit[later]) put(ch, "*"_t, p.square[later]);
      ch.end_line();
    }
  });
}

void result_line(Channel& ch, const Question& q, const Powering& p) {
  say(ch, p.square[0], "^"_t, q.k, " = "_t, p.result, " (mod "_t, q.m, ") "_t);
}

// The report states the result once more under " Tehát: " and ends with
// " eof ".
void show_result(Run& run, const Question& q, const Powering& p) {
  run.console.end_line();
  result_line(run.console, q, p);
  on_report(run, [&](Channel& rep) {
    rep.end_line();
    rep.end_line();
    say(rep, " Tehát: "_t);
    rep.end_line();
    result_line(rep, q, p);
    rep.end_line();
    say(rep, " eof "_t);
    rep.end_line();
  });
}

}  // namespace

void dialogue(Run& run) {
  opening(run);
  input_rules(run);
  Question q;
  q.u = ask_number(run, "u := "_t);
  q.k = ask_exponent(run);
  q.m = ask_modulus(run);
  const Powering p = power_by_squaring(q.u, q.k, q.m);
  show_reduced_base(run, q, p);
  report_question(run);
  report_the_task(run, q, p);
  show_squares(run, q, p);
  show_binary(run, p);
  show_running_product(run, p);
  show_result(run, q, p);
  closing(run);
}

}  // namespace sqmult
