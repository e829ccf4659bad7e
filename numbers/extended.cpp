// The software extended real. Every operation forms its exact result (or
// enough of it, with a sticky bit for what lies below) in integer
// arithmetic and rounds that once, as the x87 does.
#include "numbers/extended.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace numbers {

namespace {

using U128 = unsigned __int128;

constexpr std::uint16_t sign_flag = 0x8000;
constexpr std::uint16_t exponent_field = 0x7fff;
constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;
// The weight of the last mantissa bit of a denormal and of the smallest
// normal exponent: 2^-16445. The largest biased exponent of a finite value.
constexpr int lowest_exponent = -16445;
constexpr int largest_biased = 32766;

// A double's bits and back (by copying: std::bit_cast is not in every
// standard library this is built with).
std::uint64_t bits_of(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

double double_of(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

int bit_length(U128 v) {
  auto high = static_cast<std::uint64_t>(v >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// A value rounded to `precision` bits: mantissa * 2^exponent with
// mantissa < 2^precision; below 2^(precision-1) only at the lowest exponent.
struct Rounded {
  U128 mantissa;
  int exponent;
};

// Rounds (sig + f) * 2^exp to nearest, ties to even, where 0 <= f < 1 and f
// is nonzero when `sticky`; the last bit kept weighs at least 2^lowest.
// Callers with a sticky bit pass at least precision + 1 bits in sig.
Rounded round_to(U128 sig, int exp, bool sticky, int precision, int lowest) {
  int length = bit_length(sig);
  int shift = std::max(length - precision, lowest - exp);
  if (shift <= 0) {
    if (sig == 0) return {0, lowest};
    int left = std::min(precision - length, exp - lowest);
    return {sig << left, exp - left};
  }
  // Below half of the last place: 0.
  if (shift > length) return {0, lowest};
  U128 kept = shift >= 128 ? 0 : sig >> shift;
  U128 rest = shift >= 128 ? sig : sig & ((U128(1) << shift) - 1);
  U128 half = U128(1) << (shift - 1);
  if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;
  int exponent = exp + shift;
  if (kept >> precision != 0) {
    kept >>= 1;
    ++exponent;
  }
  return {kept, exponent};
}

SoftExtended make(bool negative, std::uint64_t mantissa, int biased) {
  return SoftExtended::from_bits(mantissa, static_cast<std::uint16_t>((negative ? sign_flag : 0) | biased));
}

SoftExtended zero(bool negative) { return make(negative, 0, 0); }
SoftExtended infinity(bool negative) { return make(negative, integer_bit, exponent_field); }
// The x87's default NaN, the result of an invalid operation.
SoftExtended default_nan() { return make(true, integer_bit | quiet_bit, exponent_field); }

SoftExtended pack(bool negative, Rounded r) {
  if (r.mantissa == 0) return zero(negative);
  auto mantissa = static_cast<std::uint64_t>(r.mantissa);
  if ((mantissa & integer_bit) == 0) return make(negative, mantissa, 0);
  int biased = r.exponent - lowest_exponent + 1;
  if (biased > largest_biased) return infinity(negative);
  return make(negative, mantissa, biased);
}

// The nearest extended real to (sig + f) * 2^exp (see round_to).
SoftExtended rounded(bool negative, U128 sig, int exp, bool sticky = false) {
  return pack(negative, round_to(sig, exp, sticky, 64, lowest_exponent));
}

struct Unpacked {
  bool negative;
  int biased;
  std::uint64_t mantissa;
  int exponent;  // of the last mantissa bit, for finite values
};

Unpacked unpack(SoftExtended x) {
  int biased = x.sign_exponent_bits() & exponent_field;
  return {(x.sign_exponent_bits() & sign_flag) != 0, biased, x.mantissa_bits(),
          std::max(biased, 1) - 1 + lowest_exponent};
}

// The same with the mantissa's top bit set; not for 0.
Unpacked normalised(SoftExtended x) {
  Unpacked u = unpack(x);
  int lead = std::countl_zero(u.mantissa);
  u.mantissa <<= lead;
  u.exponent -= lead;
  return u;
}

bool is_nan(const Unpacked& u) { return u.biased == exponent_field && (u.mantissa << 1) != 0; }
bool is_inf(const Unpacked& u) { return u.biased == exponent_field && (u.mantissa << 1) == 0; }
bool is_zero(const Unpacked& u) { return u.biased != exponent_field && u.mantissa == 0; }

SoftExtended quieted(SoftExtended x) {
  return SoftExtended::from_bits(x.mantissa_bits() | quiet_bit, x.sign_exponent_bits());
}

// The x87's choice among NaN operands: a quiet one before a signalling one,
// else the larger significand, else the positive one; the result is quiet.
SoftExtended nan_result(SoftExtended a, SoftExtended b) {
  Unpacked ua = unpack(a), ub = unpack(b);
  if (!is_nan(ub)) return quieted(a);
  if (!is_nan(ua)) return quieted(b);
  bool quiet_a = (ua.mantissa & quiet_bit) != 0, quiet_b = (ub.mantissa & quiet_bit) != 0;
  if (quiet_a != quiet_b) return quiet_a ? a : b;
  if (ua.mantissa != ub.mantissa) return quieted(ua.mantissa > ub.mantissa ? a : b);
  return quieted(ua.negative ? b : a);
}

SoftExtended sum(SoftExtended a, SoftExtended b) {
  Unpacked ua = unpack(a), ub = unpack(b);
  if (is_nan(ua) || is_nan(ub)) return nan_result(a, b);
  if (is_inf(ua)) return is_inf(ub) && ua.negative != ub.negative ? default_nan() : a;
  if (is_inf(ub)) return b;
  if (ua.mantissa == 0 && ub.mantissa == 0) return zero(ua.negative && ub.negative);
  // x + 0 is x, in its normal encoding (a pseudo-denormal becomes one).
  if (ua.mantissa == 0) return rounded(ub.negative, ub.mantissa, ub.exponent);
  if (ub.mantissa == 0) return rounded(ua.negative, ua.mantissa, ua.exponent);
  if (ua.exponent < ub.exponent) std::swap(ua, ub);
  // 63 bits below both mantissas; what falls off the smaller one is kept
  // as a sticky last bit, far below the place that is rounded.
  U128 big = U128(ua.mantissa) << 63, small = U128(ub.mantissa) << 63;
  int distance = ua.exponent - ub.exponent;
  if (distance >= 128) {
    small = 1;
  } else if (distance > 0) {
    bool lost = (small & ((U128(1) << distance) - 1)) != 0;
    small = (small >> distance) | (lost ? 1 : 0);
  }
  int exp = ua.exponent - 63;
  if (ua.negative == ub.negative) return rounded(ua.negative, big + small, exp);
  if (big == small) return zero(false);
  if (big > small) return rounded(ua.negative, big - small, exp);
  return rounded(ub.negative, small - big, exp);
}

// The integer square root of n.
U128 isqrt(U128 n) {
  U128 root = 0, bit = U128(1) << 126;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}

// Unsigned integers of any size: 32-bit limbs, low limb first, no high
// zero limbs. For the decimal read and the logarithm.
using Limbs = std::vector<std::uint32_t>;

void trim(Limbs& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

Limbs limbs_of(U128 v) {
  Limbs a;
  for (; v != 0; v >>= 32) a.push_back(static_cast<std::uint32_t>(v));
  return a;
}

// The value of at most 128 bits back in one integer.
U128 value_of(const Limbs& a) {
  U128 v = 0;
  for (std::size_t i = a.size(); i-- > 0;) v = (v << 32) | a[i];
  return v;
}

int bit_length(const Limbs& a) {
  if (a.empty()) return 0;
  return static_cast<int>(32 * a.size()) - std::countl_zero(a.back());
}

void multiply_add(Limbs& a, std::uint32_t factor, std::uint32_t addend = 0) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : a) {
    std::uint64_t t = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
  trim(a);
}

// a / divisor; the remainder is dropped.
void divide(Limbs& a, std::uint32_t divisor) {
  std::uint64_t rest = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    std::uint64_t cur = (rest << 32) | a[i];
    a[i] = static_cast<std::uint32_t>(cur / divisor);
    rest = cur % divisor;
  }
  trim(a);
}

Limbs product(const Limbs& a, const Limbs& b) {
  if (a.empty() || b.empty()) return {};
  Limbs r(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      std::uint64_t t = std::uint64_t{a[i]} * b[j] + r[i + j] + carry;
      r[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    r[i + b.size()] = static_cast<std::uint32_t>(carry);
  }
  trim(r);
  return r;
}

Limbs shifted_left(const Limbs& a, int bits) {
  if (a.empty()) return {};
  Limbs r(static_cast<std::size_t>(bits / 32), 0);
  int part = bits % 32;
  std::uint32_t carry = 0;
  for (std::uint32_t limb : a) {
    r.push_back(part == 0 ? limb : (limb << part) | carry);
    carry = part == 0 ? 0 : limb >> (32 - part);
  }
  r.push_back(carry);
  trim(r);
  return r;
}

// a / 2^bits; `lost` tells whether a nonzero part was shifted out.
Limbs shifted_right(const Limbs& a, int bits, bool& lost) {
  auto whole = static_cast<std::size_t>(bits / 32);
  int part = bits % 32;
  lost = false;
  for (std::size_t i = 0; i < std::min(whole, a.size()); ++i) lost = lost || a[i] != 0;
  if (whole >= a.size()) return {};
  if (part != 0 && (a[whole] & ((std::uint32_t{1} << part) - 1)) != 0) lost = true;
  Limbs r;
  for (std::size_t i = whole; i < a.size(); ++i) {
    std::uint32_t high = i + 1 < a.size() && part != 0 ? a[i + 1] << (32 - part) : 0;
    r.push_back(part == 0 ? a[i] : (a[i] >> part) | high);
  }
  trim(r);
  return r;
}

Limbs shifted_right(const Limbs& a, int bits) {
  bool lost = false;
  return shifted_right(a, bits, lost);
}

int compare(const Limbs& a, const Limbs& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// a -= b, for a >= b.
void subtract(Limbs& a, const Limbs& b) {
  std::uint32_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t take = std::uint64_t{i < b.size() ? b[i] : 0} + borrow;
    borrow = a[i] < take ? 1 : 0;
    a[i] = static_cast<std::uint32_t>(a[i] - take);
  }
  trim(a);
}

Limbs difference(Limbs a, const Limbs& b) {
  subtract(a, b);
  return a;
}

// a /= 2.
void halve(Limbs& a) {
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = (a[i] >> 1) | (i + 1 < a.size() ? a[i + 1] << 31 : 0);
  trim(a);
}

Limbs total(const Limbs& a, const Limbs& b) {
  Limbs r(std::max(a.size(), b.size()) + 1, 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    std::uint64_t t = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    r[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  trim(r);
  return r;
}

// The top 128 bits of a (all of it when shorter), their weight 2^exp, and
// whether bits below them are nonzero.
struct Top {
  U128 bits;
  int exp;
  bool sticky;
};

Top top_bits(const Limbs& a) {
  int drop = std::max(bit_length(a) - 128, 0);
  bool lost = false;
  Limbs high = shifted_right(a, drop, lost);
  return {value_of(high), drop, lost};
}

Limbs power_of_five(int n) {
  Limbs p{1};
  constexpr std::uint32_t five_to_13 = 1220703125;
  for (; n >= 13; n -= 13) multiply_add(p, five_to_13);
  while (n-- > 0) multiply_add(p, 5);
  return p;
}

// a / b with 67 or 68 significant bits as a Top; a and b nonzero. The
// dividend is shifted so that the quotient has that size: bits shifted out
// below it only add to the sticky part, which stays below one unit.
Top quotient(const Limbs& a, const Limbs& b) {
  int lift = bit_length(b) - bit_length(a) + 67;
  bool lost = false;
  Limbs rest = lift >= 0 ? shifted_left(a, lift) : shifted_right(a, -lift, lost);
  int steps = bit_length(rest) - bit_length(b);
  Limbs d = shifted_left(b, steps);
  U128 q = 0;
  for (int i = steps; i >= 0; --i) {
    if (compare(rest, d) >= 0) {
      subtract(rest, d);
      q |= U128(1) << i;
    }
    halve(d);
  }
  return {q, -lift, lost || !rest.empty()};
}

// The console's real-number syntax, taken apart.
struct DecimalToken {
  bool negative = false;
  std::string_view whole, fraction;
  bool point = false;
  bool exponent_negative = false;
  std::int64_t exponent = 0;  // saturated far beyond every range
};

std::optional<DecimalToken> split_decimal(std::string_view token) {
  DecimalToken t;
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t from = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return token.substr(from, i - from);
  };
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) t.negative = token[i++] == '-';
  t.whole = digits();
  t.point = i < token.size() && token[i] == '.';
  if (t.point) {
    ++i;
    t.fraction = digits();
  }
  if (t.whole.empty() && t.fraction.empty() && !t.point) return std::nullopt;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) t.exponent_negative = token[i++] == '-';
    std::string_view e = digits();
    if (e.empty()) return std::nullopt;
    for (char c : e) t.exponent = std::min<std::int64_t>(t.exponent * 10 + (c - '0'), 1000000000);
  }
  if (i != token.size()) return std::nullopt;
  return t;
}

// ln x to `precision` bits after the binary point, as an integer with a
// sign; `error` bounds its distance from the exact value in units of the
// last place.
struct Fixed {
  bool negative;
  Limbs value;
  std::uint64_t error;
};

// atanh(a / b) for 0 <= a < b / 5, in units of 2^-precision.
Fixed atanh_fixed(U128 a, U128 b, int precision) {
  // s = a / b, truncated.
  Limbs s;
  {
    U128 rest = a;
    Limbs bits(static_cast<std::size_t>(precision / 32 + 1), 0);
    for (int i = precision - 1; i >= 0; --i) {
      rest <<= 1;
      if (rest >= b) {
        rest -= b;
        bits[static_cast<std::size_t>(i / 32)] |= std::uint32_t{1} << (i % 32);
      }
    }
    trim(bits);
    s = bits;
  }
  // s + s^3/3 + s^5/5 + ...: each power carries an error of a few units,
  // each term adds one more.
  Limbs s2 = shifted_right(product(s, s), precision);
  Limbs sum, power = s;
  std::uint64_t terms = 0;
  for (std::uint32_t k = 1; !power.empty(); k += 2, ++terms) {
    Limbs term = power;
    divide(term, k);
    sum = total(sum, term);
    power = shifted_right(product(power, s2), precision);
  }
  return {false, sum, 4 * (terms + 2)};
}

// ln 2 = 2 atanh(1/3), in units of 2^-precision.
Fixed ln2_fixed(int precision) {
  Limbs power = shifted_left(Limbs{1}, precision), sum;
  divide(power, 3);
  std::uint64_t terms = 0;
  for (std::uint32_t k = 1; !power.empty(); k += 2, ++terms) {
    Limbs term = power;
    divide(term, k);
    sum = total(sum, term);
    divide(power, 9);
  }
  // Each term within 2 units, the tail within 2; doubled.
  return {false, shifted_left(sum, 1), 4 * (terms + 2)};
}

// The signed sum of two fixed values.
Fixed add_fixed(const Fixed& a, const Fixed& b) {
  std::uint64_t error = a.error + b.error;
  if (a.negative == b.negative) return {a.negative, total(a.value, b.value), error};
  if (compare(a.value, b.value) >= 0) return {a.negative, difference(a.value, b.value), error};
  return {b.negative, difference(b.value, a.value), error};
}

// ln(m * 2^e) with the mantissa's top bit set, to `precision` bits, or
// nothing when the result lies too near the middle between two extended
// reals to be rounded at this precision.
std::optional<SoftExtended> log_at(std::uint64_t m, int e, int precision) {
  // m / 2^63 in [1, sqrt 2) or m / 2^64 in [sqrt 1/2, 1): ln y = ±2 atanh(s)
  // with s = |y - 1| / (y + 1) below 0.172.
  constexpr std::uint64_t sqrt2_mantissa = 13043817825332782212u;  // sqrt 2 * 2^63
  bool below_one = m > sqrt2_mantissa;
  U128 one = below_one ? U128(1) << 64 : U128(1) << 63;
  int k = e + (below_one ? 64 : 63);
  Fixed t = atanh_fixed(below_one ? one - m : m - one, one + m, precision);
  t.negative = below_one;
  t.value = shifted_left(t.value, 1);
  t.error *= 2;
  Fixed ln2 = ln2_fixed(precision);
  auto times = static_cast<std::uint32_t>(k < 0 ? -k : k);
  Fixed kln2{k < 0, ln2.value, ln2.error * times + 1};
  multiply_add(kln2.value, times);
  Fixed r = add_fixed(kln2, t);
  if (r.value.empty()) return std::nullopt;

  // Round to 64 bits, unless the error bound reaches the middle.
  int shift = bit_length(r.value) - 64;
  if (shift < 40) return std::nullopt;
  Limbs high = shifted_right(r.value, shift);
  Limbs low = difference(r.value, shifted_left(high, shift));
  Limbs half = shifted_left(Limbs{1}, shift - 1);
  Limbs margin = limbs_of(r.error);
  if (compare(total(low, margin), half) >= 0 && compare(low, total(half, margin)) <= 0) return std::nullopt;
  U128 mantissa = value_of(high);
  if (compare(low, half) > 0) ++mantissa;
  return rounded(r.negative, mantissa, shift - precision);
}

}  // namespace

SoftExtended SoftExtended::from_bits(std::uint64_t mantissa, std::uint16_t sign_exponent) {
  SoftExtended x;
  x.mantissa_ = mantissa;
  x.sign_exponent_ = sign_exponent;
  return x;
}

SoftExtended SoftExtended::scaled(bool negative, std::uint64_t mantissa, int exponent) {
  return rounded(negative, mantissa, exponent);
}

SoftExtended SoftExtended::from_int64(std::int64_t value) {
  auto magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return rounded(value < 0, magnitude, 0);
}

SoftExtended SoftExtended::from_uint64(std::uint64_t value) { return rounded(false, value, 0); }

SoftExtended::SoftExtended(double value) {
  auto bits = bits_of(value);
  bool negative = (bits >> 63) != 0;
  int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) {
    // A NaN keeps its payload and becomes quiet, as loading it does.
    *this =
        fraction == 0 ? infinity(negative) : make(negative, integer_bit | quiet_bit | (fraction << 11), exponent_field);
  } else if (biased == 0) {
    *this = rounded(negative, fraction, -1074);
  } else {
    *this = rounded(negative, fraction | (std::uint64_t{1} << 52), biased - 1075);
  }
}

SoftExtended::operator double() const {
  Unpacked u = unpack(*this);
  std::uint64_t sign = u.negative ? std::uint64_t{1} << 63 : 0;
  if (is_nan(u)) {
    // The payload's top bits, made quiet, as storing a NaN does.
    std::uint64_t fraction = ((u.mantissa >> 11) & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 51);
    return double_of(sign | (std::uint64_t{0x7ff} << 52) | fraction);
  }
  if (is_inf(u)) return double_of(sign | (std::uint64_t{0x7ff} << 52));
  if (u.mantissa == 0) return double_of(sign);
  // Rounded once from the 64-bit value to 53 bits, or to a denormal.
  u = normalised(*this);
  Rounded r = round_to(u.mantissa, u.exponent, false, 53, -1074);
  if (r.mantissa == 0) return double_of(sign);
  auto mantissa = static_cast<std::uint64_t>(r.mantissa);
  if ((mantissa >> 52) == 0) return double_of(sign | mantissa);
  std::uint64_t biased = static_cast<std::uint64_t>(r.exponent + 1075);
  if (biased >= 0x7ff) return double_of(sign | (std::uint64_t{0x7ff} << 52));
  return double_of(sign | (biased << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1)));
}

std::optional<std::uint64_t> SoftExtended::truncated(bool& negative) const {
  Unpacked u = unpack(*this);
  negative = u.negative;
  if (u.biased == exponent_field) return std::nullopt;
  if (u.mantissa == 0) return 0;
  u = normalised(*this);
  if (u.exponent > 0) return std::nullopt;
  if (u.exponent <= -64) return 0;
  return u.mantissa >> -u.exponent;
}

SoftExtended operator+(SoftExtended a, SoftExtended b) { return sum(a, b); }

SoftExtended operator-(SoftExtended a, SoftExtended b) {
  if (isnan(a) || isnan(b)) return nan_result(a, b);
  return sum(a, -b);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  Unpacked ua = unpack(a), ub = unpack(b);
  bool negative = ua.negative != ub.negative;
  if (is_nan(ua) || is_nan(ub)) return nan_result(a, b);
  if (is_inf(ua) || is_inf(ub)) return is_zero(ua) || is_zero(ub) ? default_nan() : infinity(negative);
  if (is_zero(ua) || is_zero(ub)) return zero(negative);
  ua = normalised(a);
  ub = normalised(b);
  return rounded(negative, U128(ua.mantissa) * ub.mantissa, ua.exponent + ub.exponent);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  Unpacked ua = unpack(a), ub = unpack(b);
  bool negative = ua.negative != ub.negative;
  if (is_nan(ua) || is_nan(ub)) return nan_result(a, b);
  if (is_inf(ua)) return is_inf(ub) ? default_nan() : infinity(negative);
  if (is_inf(ub)) return zero(negative);
  if (is_zero(ub)) return is_zero(ua) ? default_nan() : infinity(negative);
  if (is_zero(ua)) return zero(negative);
  ua = normalised(a);
  ub = normalised(b);
  // 64 quotient bits or 65, then two more from the remainder; the rest is
  // sticky.
  U128 numerator = U128(ua.mantissa) << 64;
  U128 q = numerator / ub.mantissa, rest = numerator % ub.mantissa;
  rest <<= 2;
  q = (q << 2) | (rest / ub.mantissa);
  rest %= ub.mantissa;
  return rounded(negative, q, ua.exponent - ub.exponent - 66, rest != 0);
}

bool operator==(SoftExtended a, SoftExtended b) { return (a <=> b) == 0; }

std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
  Unpacked ua = unpack(a), ub = unpack(b);
  if (is_nan(ua) || is_nan(ub)) return std::partial_ordering::unordered;
  if (ua.mantissa == 0 && ub.mantissa == 0) return std::partial_ordering::equivalent;
  bool a_negative = ua.negative && ua.mantissa != 0, b_negative = ub.negative && ub.mantissa != 0;
  if (a_negative != b_negative) return a_negative ? std::partial_ordering::less : std::partial_ordering::greater;
  // Magnitudes by exponent, then mantissa, once normalised; infinity above
  // all, 0 below all.
  auto below = [](SoftExtended x, SoftExtended y) {
    Unpacked ux = unpack(x), uy = unpack(y);
    if (is_inf(ux) || uy.mantissa == 0) return false;
    if (is_inf(uy) || ux.mantissa == 0) return true;
    ux = normalised(x);
    uy = normalised(y);
    return ux.exponent != uy.exponent ? ux.exponent < uy.exponent : ux.mantissa < uy.mantissa;
  };
  bool smaller = below(a, b), larger = below(b, a);
  if (!smaller && !larger) return std::partial_ordering::equivalent;
  return smaller != a_negative ? std::partial_ordering::less : std::partial_ordering::greater;
}

bool isnan(SoftExtended x) { return is_nan(unpack(x)); }
bool isinf(SoftExtended x) { return is_inf(unpack(x)); }
bool isfinite(SoftExtended x) { return unpack(x).biased != exponent_field; }
bool signbit(SoftExtended x) { return unpack(x).negative; }

SoftExtended fabs(SoftExtended x) {
  return SoftExtended::from_bits(x.mantissa_bits(),
                                 static_cast<std::uint16_t>(x.sign_exponent_bits() & exponent_field));
}

SoftExtended sqrt(SoftExtended x) {
  Unpacked u = unpack(x);
  if (is_nan(u)) return quieted(x);
  if (is_zero(u)) return x;
  if (u.negative) return default_nan();
  if (is_inf(u)) return x;
  u = normalised(x);
  // n = m * 2^s with e - s even, n in [2^126, 2^128): its root r has 64
  // bits, and the remainder tells on which side of r + 1/2 the root lies
  // (never on it).
  int s = ((u.exponent - 63) & 1) == 0 ? 63 : 64;
  U128 n = U128(u.mantissa) << s;
  U128 r = isqrt(n), rest = n - r * r;
  return rounded(false, (r << 1) | (rest > r ? 1 : 0), (u.exponent - s) / 2 - 1, rest != 0);
}

SoftExtended nearbyint(SoftExtended x) {
  Unpacked u = unpack(x);
  if (is_nan(u)) return quieted(x);
  if (u.biased == exponent_field || u.mantissa == 0 || u.exponent >= 0) return x;
  Rounded whole = round_to(u.mantissa, u.exponent, false, 64, 0);
  return rounded(u.negative, whole.mantissa, whole.exponent);
}

SoftExtended log(SoftExtended x) {
  Unpacked u = unpack(x);
  if (is_nan(u)) return quieted(x);
  if (is_zero(u)) return infinity(true);
  if (u.negative) return default_nan();
  if (is_inf(u)) return x;
  u = normalised(x);
  if (u.mantissa == integer_bit && u.exponent == -63) return zero(false);
  // ln x of an x other than 1 is never the middle between two extended
  // reals, so a precise enough computation always decides.
  for (int precision = 192;; precision *= 2) {
    std::optional<SoftExtended> result = log_at(u.mantissa, u.exponent, precision);
    if (result) return *result;
  }
}

RealParts parts(SoftExtended x) {
  Unpacked u = unpack(x);
  if (u.mantissa == 0) return {u.negative, 0, 0};
  u = normalised(x);
  return {u.negative, u.mantissa, u.exponent};
}

std::optional<SoftExtended> SoftExtended::from_decimal(std::string_view token) {
  std::optional<DecimalToken> t = split_decimal(token);
  if (!t) return std::nullopt;
  // The digits as one integer without leading or trailing zeros, and the
  // power of ten it is multiplied by.
  std::string digits;
  digits.append(t->whole).append(t->fraction);
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return zero(t->negative);
  std::size_t last = digits.find_last_not_of('0');
  std::int64_t power = (t->exponent_negative ? -t->exponent : t->exponent) -
                       static_cast<std::int64_t>(t->fraction.size()) +
                       static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(first, last + 1 - first);
  // The value lies in [10^magnitude, 10^(magnitude+1)): from 10^4933 up it
  // is beyond the largest extended real; below 10^-4951 it is less than
  // half the smallest denormal.
  std::int64_t magnitude = power + static_cast<std::int64_t>(digits.size()) - 1;
  if (magnitude >= 4933) return infinity(t->negative);
  if (magnitude < -4951) return zero(t->negative);
  Limbs n;
  for (char c : digits) multiply_add(n, 10, static_cast<std::uint32_t>(c - '0'));
  // n * 10^power = n * 5^power * 2^power.
  Top top;
  if (power >= 0) {
    top = top_bits(product(n, power_of_five(static_cast<int>(power))));
  } else {
    top = quotient(n, power_of_five(static_cast<int>(-power)));
  }
  return rounded(t->negative, top.bits, top.exp + static_cast<int>(power), top.sticky);
}

}  // namespace numbers
