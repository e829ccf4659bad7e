// trialdiv: the prime factorization of n by trial division.
//
// The factor 2 is divided out first; then every odd number 3, 5, 7, ... is
// tried in turn, up to the bound ngyok, the square root of what is left:
// a number with no divisor up to its square root is prime. A divisor that
// divides is divided out and tried again at once, and the bound shrinks
// with the number. Composite divisors are tried too and never divide, their
// primes being gone already; what is left at the end, when a factor was
// found, is the last prime. Each trial is one trace line on the console,
// " n/ = <what is left> ;  noszti = <divisor>", so a large prime shows
// about sqrt(n)/2 lines. The result is a product of prime powers with the
// number of distinct primes, or the statement that n is prime, and the time
// the factorization took. The arithmetic is in factor.cpp; this file is
// the dialogue.
#include "trialdiv/trialdiv.h"

#include "platform/platform.h"
#include "trialdiv/factor.h"
#include "trialdiv/trace_line.h"

namespace trialdiv {

using namespace frame;

std::int32_t digit_count(std::uint64_t n) {
  std::int32_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

Extended seconds_between(std::uint32_t start_tick, std::uint32_t end_tick) {
  auto ms = static_cast<std::int32_t>(end_tick - start_tick);
  return Extended(ms) / 1000;
}

namespace {

// The millisecond tick counter: the monotonic clock, truncated to 32 bits.
std::uint32_t tick() { return platform::milliseconds(); }

// |n| of a 64-bit answer; -2^63 has its magnitude only as an unsigned number.
std::uint64_t magnitude(std::int64_t n) {
  return n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

void warn_of_the_time(Run& run) {
  say(run.console, " n legfeljebb  9*10^18  lehet "_t);
  say(run.console, " VIGYÁZAT: nagy számoknál a számolás több óráig is tarthat !!! "_t);
  run.console.end_line();
}

// |n|, asked again while it is 0 or 1, which have no prime factorization.
std::uint64_t ask_the_number(Run& run) {
  std::uint64_t n = 0;
  for (bool first = true; n <= 1; first = false) {
    say(run.console, "                            0........10......18 "_t);
    constexpr Text prompt = " Adja meg a számot (<10^18) "_t;
    n = magnitude(again_if(run, !first, ask_number(run, prompt)));
    if (n == 0) say(run.console, " HIBA: n=0 nem lehet ! "_t);
    if (n == 1) say(run.console, " HIBA: n=1 nem lehet ! "_t);
  }
  return n;
}

void show_the_size(Run& run, std::uint64_t n) {
  Channel& con = run.console;
  con.end_line();
  say(con, " n = "_t, digit_count(n), " számjegyű."_t);
  con.end_line();
  con.end_line();
}

void report_the_number(Run& run, std::uint64_t n) {
  on_report(run, [&](Channel& rep) {
    say(rep, " a beolvasott szám: "_t, n, ", ami "_t, digit_count(n), " számjegyű."_t);
    rep.end_line();
  });
}

void show_the_bound(Run& run, std::uint64_t ngyok) {
  block_on_both(run, [&](Channel& ch) {
    ch.end_line();
    say(ch, " ngyok = "_t, real(Extended(ngyok), 10, 2));
    ch.end_line();
  });
}

// The trials, one console line each.
void trace_the_trials(Run& run, TrialDivision& t) {
  TraceLine line;
  while (trial_due(t)) {
    line.show(run.console, t.n, t.divisor);
    try_divisor(t);
  }
}

// The heading on both channels, then the result on both.
void show_the_result(Run& run, const PrimePowers& found) {
  block_on_both(run, [](Channel& ch) {
    ch.end_line();
    ch.end_line();
    say(ch, " A végeredmény: "_t);
    ch.end_line();
  });
  block_on_both(run, [&](Channel& ch) {
    if (found.count == 0) {
      say(ch, " n PRÍMSZÁM "_t);
      return;
    }
    put(ch, " n = "_t);
    for (int j = 0; j < found.count; ++j) {
      if (j > 0) put(ch, " * "_t);
      put(ch, found.prime[j]);
      if (found.exponent[j] > 1) put(ch, single('^'), found.exponent[j]);
    }
    ch.end_line();
    ch.end_line();
    say(ch, " n különböző prímosztóinak száma = "_t, found.count);
    ch.end_line();
  });
}

// The report ends with the time and an empty line.
void show_the_time(Run& run, std::uint32_t start_tick, std::uint32_t end_tick) {
  const Extended seconds = seconds_between(start_tick, end_tick);
  block_on_both(run, [&](Channel& ch) {
    ch.end_line();
    say(ch, " felhasznált idő: "_t, real(seconds, 6, 2), " mp "_t);
  });
  on_report(run, [](Channel& rep) { rep.end_line(); });
}

}  // namespace

void dialogue(Run& run) {
  opening(run);
  warn_of_the_time(run);
  input_rules(run);
  const std::uint64_t n = ask_the_number(run);
  show_the_size(run, n);
  report_question(run);
  report_the_number(run, n);

  const std::uint32_t start_tick = tick();
  TrialDivision trials = start_trial_division(n);
  show_the_bound(run, trials.ngyok);
  trace_the_trials(run, trials);
  const PrimePowers found = finish_trial_division(trials);
  const std::uint32_t end_tick = tick();

  show_the_result(run, found);
  show_the_time(run, start_tick, end_tick);
  closing(run);
}

}  // namespace trialdiv
