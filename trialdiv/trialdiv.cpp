// trialdiv: the prime factorization of n by trial division. The factor 2 is
// divided out first, then every odd number 3, 5, 7, ... is tried up to the
// bound ngyok, which shrinks as factors are found; each try is one trace
// line on the console. The result is a product of prime powers with the
// number of distinct primes, or the statement that n is prime, and the time
// the factorization took.
#include "trialdiv.h"

#include <array>
#include <cmath>

#include "checked.h"
#include "platform.h"
#include "size_estimate.h"

namespace trialdiv {

using namespace frame;

namespace {

// The millisecond tick counter: the monotonic clock, truncated to 32 bits.
std::uint32_t tick() { return platform::milliseconds(); }

// |n| of a 64-bit answer; -2^63 has its magnitude only as an unsigned number.
std::uint64_t magnitude(std::int64_t n) {
  return n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

}  // namespace

std::uint64_t bound(std::uint64_t n) {
  // A 64-bit integer is exact in the 80-bit real; nearbyintl rounds in the
  // default mode, to nearest with ties to even.
  return static_cast<std::uint64_t>(std::nearbyintl(checked_sqrt(static_cast<long double>(n))));
}

std::int32_t digit_count(std::uint64_t n) {
  return static_cast<std::int32_t>(size_estimate(n) + 1);
}

long double seconds_between(std::uint32_t start_tick, std::uint32_t end_tick) {
  auto ms = static_cast<std::int32_t>(end_tick - start_tick);
  return static_cast<long double>(ms) / 1000;
}

void dialogue(Run& run) {
  Channel& con = run.console;
  Channel& rep = run.report;

  // Entry j records one prime divisor and its exponent; a 64-bit number has
  // at most 15 distinct prime divisors.
  std::array<std::uint64_t, 63> prime{};
  std::array<std::int32_t, 63> exponent{};
  int K = 0;  // entries recorded
  auto record = [&](std::uint64_t p) {
    if (K > 0 && prime[K - 1] == p) {
      ++exponent[K - 1];
    } else {
      prime[K] = p;
      exponent[K] = 1;
      ++K;
    }
  };

  opening(run);
  say(con, " n legfeljebb  9*10^18  lehet "_t);
  say(con, " VIGYÁZAT: nagy számoknál a számolás több óráig is tarthat !!! "_t);
  con.end_line();
  input_rules(run);

  // n holds |n|, then the part not yet factored. 0 and 1 have no prime
  // factorization: both are refused and asked again.
  std::uint64_t n = 0;
  for (bool first = true; n <= 1; first = false) {
    say(con, "                            0........10......18 "_t);
    constexpr Text prompt = " Adja meg a számot (<10^18) "_t;
    n = magnitude(first ? ask_number(run, prompt) : again(run, ask_number(run, prompt)));
    if (n == 0) say(con, " HIBA: n=0 nem lehet ! "_t);
    if (n == 1) say(con, " HIBA: n=1 nem lehet ! "_t);
  }

  const std::int32_t digits = digit_count(n);
  con.end_line();
  say(con, " n = "_t, digits, " számjegyű."_t);
  con.end_line();
  con.end_line();

  report_question(run);
  if (rep.is_open()) {
    say(rep, " a beolvasott szám: "_t, n, ", ami "_t, digits, " számjegyű."_t);
    rep.end_line();
  }

  const std::uint32_t start_tick = tick();
  std::uint64_t ngyok = bound(n);
  bool is_prime = true;

  // The factor 2; the bound stays the one of the read n.
  while (n % 2 == 0) {
    record(2);
    is_prime = false;
    n /= 2;
  }

  auto bound_lines = [&](Channel& ch) {
    ch.end_line();
    say(ch, " ngyok = "_t, real(static_cast<long double>(ngyok), 10, 2));
    ch.end_line();
  };
  bound_lines(con);
  if (rep.is_open()) bound_lines(rep);

  // Every odd divisor, composites included. One that divides is tried again
  // at once, with the smaller n and its new bound.
  std::uint64_t d = 3;
  while (d <= ngyok && d <= n) {
    say(con, " n/ = "_t, n, " ;  noszti = "_t, d);
    if (n % d == 0) {
      is_prime = false;
      n /= d;
      ngyok = bound(n);
      record(d);
    } else {
      d += 2;
    }
  }
  // What is left once a factor was found has no divisor up to its bound.
  if (!is_prime && n != 1) record(n);

  const std::uint32_t end_tick = tick();

  auto result_lines = [&](Channel& ch) {
    ch.end_line();
    ch.end_line();
    say(ch, " A végeredmény: "_t);
    ch.end_line();
    if (is_prime) {
      say(ch, " n PRÍMSZÁM "_t);
      return;
    }
    for (int j = 0; j < K; ++j) {
      if (j == 0)
        put(ch, " n = "_t, prime[j]);
      else
        put(ch, " * "_t, prime[j]);
      if (exponent[j] > 1) put(ch, single('^'), exponent[j]);
    }
    ch.end_line();
    ch.end_line();
    say(ch, " n különböző prímosztóinak száma = "_t, K);
    ch.end_line();
  };
  result_lines(con);
  if (rep.is_open()) result_lines(rep);

  const long double seconds = seconds_between(start_tick, end_tick);
  con.end_line();
  say(con, " felhasznált idő: "_t, real(seconds, 6, 2), " mp "_t);
  if (rep.is_open()) {
    rep.end_line();
    say(rep, " felhasznált idő: "_t, real(seconds, 6, 2), " mp "_t);
    rep.end_line();
    rep.close();
  }

  closing(run);
}

}  // namespace trialdiv
