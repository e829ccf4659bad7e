#include "frame/format.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace frame {

using Unsigned = unsigned __int128;

// ---- Whole numbers --------------------------------------------------------

char* digits_before(std::uint64_t v, char* end) {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* p = end;
  auto put_pair = [&p](std::uint64_t two) {
    *--p = pairs[2 * two + 1];
    *--p = pairs[2 * two];
  };
  // Four digits at a time, then the leading ones.
  while (v >= 10000) {
    std::uint64_t four = v % 10000;
    v /= 10000;
    put_pair(four % 100);
    put_pair(four / 100);
  }
  if (v >= 100) {
    put_pair(v % 100);
    v /= 100;
  }
  if (v >= 10)
    put_pair(v);
  else
    *--p = static_cast<char>('0' + v);
  return p;
}

char* decimal_before(Wide value, char* end) {
  Unsigned magnitude = value < 0 ? Unsigned(0) - static_cast<Unsigned>(value) : static_cast<Unsigned>(value);
  char* p = end;
  // Beyond 64 bits, 19 digits at a time, leading zeros included.
  constexpr std::uint64_t ten_to_19 = 10000000000000000000u;
  while (magnitude > std::numeric_limits<std::uint64_t>::max()) {
    auto low = static_cast<std::uint64_t>(magnitude % ten_to_19);
    magnitude /= ten_to_19;
    char* digits = digits_before(low, p);
    while (digits > p - 19) *--digits = '0';
    p = digits;
  }
  p = digits_before(static_cast<std::uint64_t>(magnitude), p);
  if (value < 0) *--p = '-';
  return p;
}

void put_piece(Channel& ch, Right r) {
  char text[decimal_room];
  char* end = text + decimal_room;
  char* begin = decimal_before(r.value, end);
  static constexpr std::string_view blanks = "                ";
  for (auto missing = r.width - (end - begin); missing > 0; missing -= static_cast<int>(blanks.size()))
    ch.write(blanks.substr(0, static_cast<std::size_t>(std::min<std::ptrdiff_t>(missing, blanks.size()))));
  ch.write(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

// ---- Reals ----------------------------------------------------------------
//
// A finite real below 2^120 is written in fixed form, from its decimal
// expansion: to 17 decimals below 10, else to 18 significant digits, each
// rounded to nearest from the exact binary value. The expansion is then cut
// to the decimals asked for, the next digit rounding up from 5. From 2^120
// up the form is scientific: the exact integer, rounded to 18 significant
// digits, then to as many as the width leaves room for.

namespace {

// The decimal digits of v, which is below 2^127 wherever it is used here
// (a whole part below 2^120, or an expansion of at most 19 digits).
std::string digits_of(Unsigned v) {
  char text[decimal_room];
  char* end = text + decimal_room;
  return std::string(decimal_before(static_cast<Wide>(v), end), end);
}

Unsigned power_of_ten(int n) {
  Unsigned p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// num / den rounded to nearest, ties to even.
Unsigned divide_to_nearest(Unsigned num, Unsigned den) {
  Unsigned q = num / den, r = num % den;
  if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
  return q;
}

// num / 2^shift rounded to nearest, ties to even.
Unsigned shift_to_nearest(Unsigned num, int shift) {
  if (shift == 0) return num;
  if (shift >= 127) return 0;  // num < 2^126 here, below half a unit
  Unsigned q = num >> shift, r = num & ((Unsigned(1) << shift) - 1), half = Unsigned(1) << (shift - 1);
  if (r > half || (r == half && (q & 1) != 0)) ++q;
  return q;
}

// Adds one unit in the last place of a digit string; may grow it by a digit.
void increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

std::string pad_left(std::string s, int width) {
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

// The exact decimal digits of mantissa * 2^exponent (exponent >= 0).
std::string big_integer_digits(std::uint64_t mantissa, int exponent) {
  std::vector<std::uint32_t> limbs;  // little end first
  limbs.assign(static_cast<std::size_t>(exponent / 32) + 3, 0);
  Unsigned m = Unsigned(mantissa) << (exponent % 32);
  for (std::size_t i = static_cast<std::size_t>(exponent / 32); m != 0; ++i, m >>= 32)
    limbs[i] = static_cast<std::uint32_t>(m);
  std::string out;
  while (!limbs.empty()) {
    std::uint64_t rest = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) {
      std::uint64_t cur = (rest << 32) | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(cur / 1000000000u);
      rest = cur % 1000000000u;
    }
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    std::string chunk = std::to_string(rest);
    if (!limbs.empty()) chunk.insert(0, 9 - chunk.size(), '0');
    out.insert(0, chunk);
  }
  return out;
}

// From 2^120 up: the top bit of the mantissa weighs 2^120 or more.
bool at_least_2_to_120(RealParts b) { return b.mantissa != 0 && b.exponent + 63 >= 120; }

// Significant digits d.ddd... times 10^exponent.
struct Significant {
  std::string digits;
  int exponent;
};

// The 18 significant digits of an exact expansion, ties to even.
Significant eighteen_digits(const std::string& all) {
  Significant s{all.substr(0, 18), static_cast<int>(all.size()) - 1};
  std::string rest = all.substr(18);
  bool up = false;
  if (!rest.empty()) {
    bool beyond_nonzero = rest.find_first_not_of('0', 1) != std::string::npos;
    up = rest[0] > '5' || (rest[0] == '5' && (beyond_nonzero || (s.digits.back() - '0') % 2 == 1));
  }
  if (up) increment(s.digits);
  if (s.digits.size() > 18) {
    s.digits.pop_back();
    ++s.exponent;
  }
  return s;
}

// The first `count` of the digits, the next digit rounding up from 5.
Significant first_digits(const Significant& s, std::size_t count) {
  Significant kept{s.digits.substr(0, count), s.exponent};
  if (count < s.digits.size() && s.digits[count] >= '5') increment(kept.digits);
  if (kept.digits.size() > count) {
    kept.digits.pop_back();
    ++kept.exponent;
  }
  return kept;
}

// " d.dddE+eeee" or "-d.dddE+eeee": as many digits as `width` leaves room
// for, 2 to 18, and an exponent of at least four digits.
std::string scientific(bool negative, RealParts b, int width) {
  Significant s = eighteen_digits(big_integer_digits(b.mantissa, b.exponent));
  s = first_digits(s, static_cast<std::size_t>(std::clamp(width - 8, 2, 18)));
  std::string exponent_digits = std::to_string(s.exponent);
  exponent_digits.insert(0, 4 - std::min<std::size_t>(4, exponent_digits.size()), '0');
  std::string text(1, negative ? '-' : ' ');
  text += s.digits[0];
  text += '.';
  text += s.digits.substr(1);
  text += "E+";
  text += exponent_digits;
  return pad_left(text, width);
}

// A decimal expansion: the value is digits / 10^scale.
struct Expansion {
  Unsigned digits;
  int scale;
};

// x below 2^120: to 17 decimals below 10, else to 18 significant digits.
Expansion expansion_of(Extended x, RealParts b) {
  if (x == 0) return {0, 17};
  Unsigned mantissa = b.mantissa;
  // Below 10 the exponent is at most -60.
  if (x < 10) return {shift_to_nearest(mantissa * power_of_ten(17), -b.exponent), 17};
  Unsigned whole = b.exponent >= 0 ? mantissa << b.exponent : mantissa >> -b.exponent;
  int scale = 17 - (static_cast<int>(digits_of(whole).size()) - 1);
  if (scale >= 0) {
    if (b.exponent >= 0) return {whole * power_of_ten(scale), scale};
    return {shift_to_nearest(mantissa * power_of_ten(scale), -b.exponent), scale};
  }
  if (b.exponent >= 0) return {divide_to_nearest(whole, power_of_ten(-scale)), scale};
  return {divide_to_nearest(mantissa, power_of_ten(-scale) << -b.exponent), scale};
}

// The digits of an expansion on either side of its point.
struct Parts {
  std::string integer, decimals;
};

Parts parts_of(Expansion e) {
  std::string all = digits_of(e.digits);
  if (e.scale <= 0) return {all + std::string(static_cast<std::size_t>(-e.scale), '0'), ""};
  auto scale = static_cast<std::size_t>(e.scale);
  if (all.size() <= scale) all.insert(0, scale + 1 - all.size(), '0');
  return {all.substr(0, all.size() - scale), all.substr(all.size() - scale)};
}

// The digits kept with `decimals` decimals, the point left out: the next
// digit rounds up from 5, and digits beyond the expansion count as 0.
std::string kept_digits(const Parts& parts, std::size_t decimals) {
  const std::string& tail = parts.decimals;
  std::string kept = parts.integer + tail.substr(0, std::min(decimals, tail.size()));
  if (tail.size() < decimals) kept.append(decimals - tail.size(), '0');
  if (tail.size() > decimals && tail[decimals] >= '5') increment(kept);
  return kept;
}

// "-" when negative, the whole digits with no leading zeros (at least "0"),
// the point and the decimals.
std::string fixed(bool negative, const std::string& kept, std::size_t decimals, int width) {
  std::string whole_digits = kept.substr(0, kept.size() - decimals);
  std::size_t first = whole_digits.find_first_not_of('0');
  std::string text = negative ? "-" : "";
  text += first == std::string::npos ? "0" : whole_digits.substr(first);
  text += '.';
  text += kept.substr(kept.size() - decimals);
  return pad_left(text, width);
}

}  // namespace

std::string real_format(Extended value, int width, int decimals) {
  bool negative = signbit(value);
  Extended x = fabs(value);
  if (!isfinite(x)) return pad_left(isnan(x) ? "NAN" : negative ? "-INF" : "INF", width);
  RealParts b = parts(x);  // exactly mantissa * 2^exponent, 64 mantissa bits
  if (at_least_2_to_120(b)) return scientific(negative, b, width);
  auto d = static_cast<std::size_t>(decimals);
  return fixed(negative, kept_digits(parts_of(expansion_of(x, b)), d), d, width);
}

}  // namespace frame
