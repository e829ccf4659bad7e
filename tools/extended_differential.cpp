// The software extended real against the x87's long double on this machine:
// every operation on random operands of every kind (all exponents,
// denormals, ties, cancellation, overflow, infinities, NaN, zeros of both
// signs), the conversions, the decimal read against strtold, and the
// logarithm against a reference rounded from a 113-bit logarithm (which also
// counts how often the x87's own logl is not correctly rounded).
//
//   extended_differential [COUNT [SEED]]   COUNT cases of each kind (100000)
//
// Prints the counts; exits 1 after the first few differences are shown.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "numbers/extended.h"

static_assert(LDBL_MANT_DIG == 64, "the hardware reference is the x87's long double");

// libquadmath, declared here: its header is not on every compiler's path.
extern "C" __float128 logq(__float128);
extern "C" int quadmath_snprintf(char* s, std::size_t size, const char* format, ...);

namespace {

using numbers::SoftExtended;
using U128 = unsigned __int128;

std::mt19937_64 random_bits;
std::uint64_t next() { return random_bits(); }
std::uint64_t below(std::uint64_t n) { return next() % n; }

long differences = 0;

std::string bits_of(SoftExtended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, x.sign_exponent_bits(), x.mantissa_bits());
  return text;
}

std::string bits_of(long double x) { return bits_of(numbers::soft_from_hardware(x)); }

bool same(SoftExtended soft, long double hard) {
  SoftExtended h = numbers::soft_from_hardware(hard);
  return soft.mantissa_bits() == h.mantissa_bits() && soft.sign_exponent_bits() == h.sign_exponent_bits();
}

void report(const char* what, const std::string& operands, const std::string& soft, const std::string& hard) {
  if (++differences <= 20)
    std::printf("DIFFERENT %s %s: software %s, x87 %s\n", what, operands.c_str(), soft.c_str(), hard.c_str());
}

void check(const char* what, const std::string& operands, SoftExtended soft, long double hard) {
  if (!same(soft, hard)) report(what, operands, bits_of(soft), bits_of(hard));
}

// A mantissa of a kind that makes ties and carries likely as often as not.
std::uint64_t random_mantissa() {
  switch (below(6)) {
    case 0: return ~std::uint64_t{0};
    case 1: return std::uint64_t{1} << 63 | below(4);
    case 2: return (next() | std::uint64_t{1} << 63) & (~std::uint64_t{0} << below(64));
    default: return next() | std::uint64_t{1} << 63;
  }
}

// Any canonical x87 value, and now and then a pseudo-denormal, which the
// x87 reads as the denormal of the same bits.
SoftExtended random_operand() {
  std::uint16_t sign = below(2) != 0 ? 0x8000 : 0;
  auto with = [&](std::uint64_t mantissa, int biased) {
    return SoftExtended::from_bits(mantissa, static_cast<std::uint16_t>(sign | biased));
  };
  std::uint64_t r = below(100);
  if (r < 3) return with(0, 0);
  if (r < 5) return with(std::uint64_t{1} << 63, 0x7fff);
  if (r < 8) {
    // Quiet, now and then signalling; the x87's default NaN among them.
    std::uint64_t payload = below(3) == 0 ? 0 : next() >> (1 + below(63));
    std::uint64_t quiet = below(4) == 0 ? 0 : std::uint64_t{1} << 62;
    if (quiet == 0 && (payload & ((std::uint64_t{1} << 62) - 1)) == 0) payload = 1;
    return with(std::uint64_t{1} << 63 | quiet | (payload & ((std::uint64_t{1} << 62) - 1)), 0x7fff);
  }
  if (r < 16) return with(next() >> (1 + below(64 - 1)), 0);
  if (r < 17) return with(random_mantissa(), 0);
  if (r < 24) return with(random_mantissa(), static_cast<int>(1 + below(90)));
  if (r < 31) return with(random_mantissa(), static_cast<int>(32766 - below(90)));
  if (r < 38) return SoftExtended(static_cast<std::int64_t>(below(2001)) - 1000);
  if (r < 50) return with(random_mantissa(), static_cast<int>(16383 - 70 + below(140)));
  return with(random_mantissa(), static_cast<int>(1 + below(32766)));
}

// A second operand near the first: close exponents and close mantissas,
// for cancellation, alignment and ties.
SoftExtended partner(SoftExtended a) {
  if (below(2) == 0) return random_operand();
  int biased = a.sign_exponent_bits() & 0x7fff;
  if (biased == 0x7fff) return random_operand();
  int b = std::clamp(biased + static_cast<int>(below(141)) - 70, 0, 32766);
  std::uint64_t m = below(3) == 0 ? a.mantissa_bits() + below(16) - 8 : random_mantissa();
  if (b == 0) m &= ~(std::uint64_t{1} << 63);
  if (b != 0) m |= std::uint64_t{1} << 63;
  std::uint16_t sign = below(2) != 0 ? 0x8000 : 0;
  return SoftExtended::from_bits(m, static_cast<std::uint16_t>(sign | b));
}

std::string pair_text(SoftExtended a, SoftExtended b) { return bits_of(a) + " " + bits_of(b); }

void arithmetic(long count) {
  for (long i = 0; i < count; ++i) {
    SoftExtended a = random_operand(), b = partner(a);
    if (below(2) == 0) std::swap(a, b);
    long double x = numbers::hardware_from_soft(a), y = numbers::hardware_from_soft(b);
    std::string ab = pair_text(a, b);
    check("a+b", ab, a + b, x + y);
    check("a-b", ab, a - b, x - y);
    check("a*b", ab, a * b, x * y);
    check("a/b", ab, a / b, x / y);
    int soft = (a < b) | (a <= b) << 1 | (a == b) << 2 | (a != b) << 3 | (a > b) << 4 | (a >= b) << 5;
    int hard = (x < y) | (x <= y) << 1 | (x == y) << 2 | (x != y) << 3 | (x > y) << 4 | (x >= y) << 5;
    if (soft != hard) report("compare", ab, std::to_string(soft), std::to_string(hard));
  }
}

void unary(long count) {
  for (long i = 0; i < count; ++i) {
    SoftExtended a = random_operand();
    long double x = numbers::hardware_from_soft(a);
    std::string text = bits_of(a);
    check("sqrt", text, numbers::sqrt(a), std::sqrt(x));
    check("nearbyint", text, numbers::nearbyint(a), std::nearbyint(x));
    check("fabs", text, numbers::fabs(a), std::fabs(x));
    check("-a", text, -a, -x);
    if (numbers::isnan(a) != std::isnan(x) || numbers::isinf(a) != std::isinf(x) ||
        numbers::isfinite(a) != std::isfinite(x) || numbers::signbit(a) != std::signbit(x))
      report("classify", text, "", "");
    double soft = static_cast<double>(a), hard = static_cast<double>(x);
    if (std::memcmp(&soft, &hard, sizeof soft) != 0)
      report("to double", text, std::to_string(soft), std::to_string(hard));
    // Truncation to integers, inside their ranges (outside, C++ leaves it open).
    if (std::isfinite(x) && std::fabs(x) < 0x1p63L) {
      if (static_cast<std::int64_t>(a) != static_cast<std::int64_t>(x)) report("to int64", text, "", "");
      if (std::fabs(x) < 0x1p31L && static_cast<std::int32_t>(a) != static_cast<std::int32_t>(x))
        report("to int32", text, "", "");
    }
    if (std::isfinite(x) && x > -1 && x < 0x1p64L && static_cast<std::uint64_t>(a) != static_cast<std::uint64_t>(x))
      report("to uint64", text, "", "");
  }
}

// A double of any kind: every exponent, denormals, ties for the
// conversion back, NaN with payloads.
double random_double() {
  std::uint64_t r = below(10);
  if (r == 0) return std::ldexp(static_cast<double>(next() >> 11), -1074 - static_cast<int>(below(60)) + 60);
  if (r == 1) return std::bit_cast<double>(next() | std::uint64_t{0x7ff} << 52);
  return std::bit_cast<double>(next());
}

void conversions(long count) {
  for (long i = 0; i < count; ++i) {
    std::uint64_t n = next() >> below(64);
    auto s64 = static_cast<std::int64_t>(below(2) == 0 ? n : std::uint64_t{0} - n);
    auto s32 = static_cast<std::int32_t>(s64);
    check("from int64", std::to_string(s64), SoftExtended(s64), static_cast<long double>(s64));
    check("from uint64", std::to_string(n), SoftExtended(n), static_cast<long double>(n));
    check("from uint64", std::to_string(~n), SoftExtended(~n), static_cast<long double>(~n));
    check("from int32", std::to_string(s32), SoftExtended(s32), static_cast<long double>(s32));
    double d = random_double();
    char text[40];
    std::snprintf(text, sizeof text, "%a", d);
    check("from double", text, SoftExtended(d), static_cast<long double>(d));
    // Back to double: what an 80-bit result near this double rounds to,
    // the double-rounding ties among them.
    SoftExtended near = SoftExtended::from_bits(numbers::SoftExtended(d).mantissa_bits() ^ below(1 << 12),
                                                SoftExtended(d).sign_exponent_bits());
    long double hard = numbers::hardware_from_soft(near);
    double soft_d = static_cast<double>(near), hard_d = static_cast<double>(hard);
    if (std::memcmp(&soft_d, &hard_d, sizeof soft_d) != 0)
      report("to double", bits_of(near), std::to_string(soft_d), std::to_string(hard_d));
  }
}

std::string random_digits(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + below(10));
  return s;
}

// A token of the console's syntax: sign, digits, point, digits, exponent;
// at most 64 bytes.
std::string random_token() {
  std::string e;
  if (below(3) != 0) {
    e += below(2) == 0 ? 'e' : 'E';
    if (below(2) == 0) e += below(2) == 0 ? '-' : '+';
    std::uint64_t r = below(10);
    if (r < 5)
      e += std::to_string(below(40));
    else if (r < 9)
      e += std::to_string(4880 + below(80));
    else
      e += random_digits(1 + below(20));
  }
  std::size_t room = 64 - e.size();
  std::string t;
  if (below(3) == 0) t += below(2) == 0 ? '-' : '+';
  std::size_t zeros = below(8) == 0 ? below(10) : 0;
  std::size_t whole = below(4) == 0 ? 0 : below(30), fraction = below(3) == 0 ? 0 : below(30);
  whole = std::min(whole, room - 2 - t.size());
  t += random_digits(whole);
  t.insert(t.size() - whole, std::min(zeros, room - 2 - t.size()), '0');
  bool point = fraction != 0 || below(2) == 0;
  if (point) t += '.';
  t += random_digits(std::min(fraction, room - t.size()));
  if (t.find_first_of("0123456789") == std::string::npos) t += '7';
  return t + e;
}

// The exact midpoint between a random extended real and the next one
// above, in binary128 (which holds it), written with 18 to 55 significant
// digits: a token just below, just above or (when the expansion is short)
// exactly on a tie.
std::string near_tie_token() {
  int biased;
  std::uint64_t r = below(10);
  if (r < 3)
    biased = static_cast<int>(16383 + below(110));  // short expansions: exact ties
  else if (r < 4)
    biased = static_cast<int>(below(3));  // denormals
  else if (r < 5)
    biased = static_cast<int>(32766 - below(2));
  else
    biased = static_cast<int>(1 + below(32766));
  std::uint64_t m = random_mantissa();
  if (biased == 0) m &= ~(std::uint64_t{1} << 63);
  long double v = numbers::hardware_from_soft(SoftExtended::from_bits(m, static_cast<std::uint16_t>(biased)));
  // Half the step to the next value up (below the largest value, the step
  // to it is the same).
  long double up = std::nextafter(v, HUGE_VALL);
  __float128 step = std::isinf(up) ? static_cast<__float128>(v) - static_cast<__float128>(std::nextafter(v, 0.0L))
                                   : static_cast<__float128>(up) - static_cast<__float128>(v);
  __float128 mid = static_cast<__float128>(v) + step / 2;
  char text[128];
  int digits = static_cast<int>(18 + below(38));
  quadmath_snprintf(text, sizeof text, "%.*Qe", digits - 1, mid);
  std::string t = text;
  if (below(4) == 0) t = "-" + t;
  return t;
}

void decimal_reads(long count) {
  for (long i = 0; i < count; ++i) {
    std::string token = i % 2 == 0 ? random_token() : near_tie_token();
    std::optional<SoftExtended> soft = SoftExtended::from_decimal(token);
    long double hard = std::strtold(token.c_str(), nullptr);
    if (!soft)
      report("decimal read", token, "no number", bits_of(hard));
    else
      check("decimal read", token, *soft, hard);
  }
}

// ln x to 64 bits from the 113-bit logq, or nothing where that lies too near
// the middle between two extended reals to tell (next to 1 that happens:
// the unit test has such cases, checked against an exact computation).
std::optional<SoftExtended> reference_log(long double x) {
  if (x == 1) return SoftExtended(0);
  __float128 l = logq(static_cast<__float128>(x));
  U128 bits;
  std::memcpy(&bits, &l, sizeof bits);
  bool negative = (bits >> 127) != 0;
  int biased = static_cast<int>((bits >> 112) & 0x7fff);
  U128 significand = (bits & ((U128(1) << 112) - 1)) | U128(1) << 112;
  U128 rest = significand & ((U128(1) << 49) - 1), half = U128(1) << 48;
  if (rest + 256 >= half && rest <= half + 256) return std::nullopt;
  auto mantissa = static_cast<std::uint64_t>(significand >> 49);
  int exponent = biased - 16383 - 63;
  if (rest > half && ++mantissa == 0) {
    mantissa = std::uint64_t{1} << 63;
    ++exponent;
  }
  return SoftExtended::scaled(negative, mantissa, exponent);
}

long log_undecided = 0, logl_differs = 0;

void logarithms(long count) {
  for (long i = 0; i < count; ++i) {
    SoftExtended a;
    std::uint64_t r = below(4);
    if (r == 0) {
      a = SoftExtended(1 + (next() >> (1 + below(63))));  // ln |x| of crtmul's integers
    } else if (r == 1) {
      a = SoftExtended::from_bits(std::uint64_t{1} << 63 | below(1 << 20), static_cast<std::uint16_t>(16383));
      if (below(2) == 0) a = SoftExtended::from_bits(~below(1 << 20), static_cast<std::uint16_t>(16382));
    } else {
      // In its normal encoding: the conversion to binary128 misreads a
      // pseudo-denormal.
      a = numbers::fabs(random_operand()) + 0;
      if (!numbers::isfinite(a) || a == 0) a = SoftExtended(2);
    }
    long double x = numbers::hardware_from_soft(a);
    std::optional<SoftExtended> want = reference_log(x);
    if (!want) {
      if (++log_undecided <= 5)
        std::printf("log of %s: too near a tie for the reference, not compared\n", bits_of(a).c_str());
      continue;
    }
    check("log", bits_of(a), numbers::log(a), numbers::hardware_from_soft(*want));
    if (!same(*want, std::log(x))) ++logl_differs;
  }
}

// Runs one kind of case and says how many and how long.
template <class Cases>
void run(const char* what, long count, Cases cases) {
  auto start = std::chrono::steady_clock::now();
  cases(count);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%s: %ld (%.2f s)\n", what, count, took.count());
}

}  // namespace

int main(int argc, char** argv) {
  long count = argc > 1 ? std::atol(argv[1]) : 100000;
  unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : std::random_device{}();
  random_bits.seed(seed);
  std::printf("seed %lu\n", seed);
  run("+ - * / and comparisons, operand pairs", count, arithmetic);
  run("sqrt, nearbyint, fabs, negation, classification, to double and to integers, operands", count, unary);
  run("from int32, int64, uint64, double and back to double, values", count, conversions);
  run("decimal read against strtold, tokens (half of them near or on ties)", count / 4, decimal_reads);
  run("log against the 113-bit reference, operands", count / 20, logarithms);
  std::printf("log: %ld undecided by the reference; the x87's logl is not correctly rounded on %ld\n", log_undecided,
              logl_differs);
  std::printf("%ld differences\n", differences);
  return differences == 0 ? 0 : 1;
}
