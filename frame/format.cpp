#include "format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace frame {

using Unsigned = unsigned __int128;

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

std::string scientific(bool negative, std::uint64_t mantissa, int exponent, int width) {
  std::string all = big_integer_digits(mantissa, exponent);
  int decimal_exponent = static_cast<int>(all.size()) - 1;
  // The 18 significant digits of the expansion, ties to even.
  std::string digits = all.substr(0, 18);
  std::string rest = all.substr(18);
  bool up = false;
  if (!rest.empty()) {
    bool beyond_nonzero = rest.find_first_not_of('0', 1) != std::string::npos;
    up = rest[0] > '5' || (rest[0] == '5' && (beyond_nonzero || (digits.back() - '0') % 2 == 1));
  }
  if (up) increment(digits);
  if (digits.size() > 18) {
    digits.pop_back();
    ++decimal_exponent;
  }
  // Then k significant digits, the next digit deciding.
  int k = width - 8;
  if (k < 2) k = 2;
  if (k > 18) k = 18;
  std::string kept = digits.substr(0, static_cast<std::size_t>(k));
  if (k < 18 && digits[static_cast<std::size_t>(k)] >= '5') increment(kept);
  if (static_cast<int>(kept.size()) > k) {
    kept.pop_back();
    ++decimal_exponent;
  }
  std::string exponent_digits = std::to_string(decimal_exponent);
  exponent_digits.insert(0, 4 - std::min<std::size_t>(4, exponent_digits.size()), '0');
  std::string text(1, negative ? '-' : ' ');
  text += kept[0];
  text += '.';
  text += kept.substr(1);
  text += "E+";
  text += exponent_digits;
  return pad_left(text, width);
}

}  // namespace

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

std::string real_format(long double value, int width, int decimals) {
  bool negative = std::signbit(value);
  long double x = std::fabs(value);
  if (!std::isfinite(x)) return pad_left(std::isnan(x) ? "NAN" : negative ? "-INF" : "INF", width);

  // x = mantissa * 2^exponent exactly: the 80-bit real has 64 mantissa bits.
  int e2 = 0;
  long double fraction = std::frexp(x, &e2);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  int exponent = e2 - 64;

  if (x >= 0x1p120L) return scientific(negative, mantissa, exponent, width);

  // The decimal expansion: the value is digits / 10^scale.
  Unsigned digits = 0;
  int scale = 17;
  if (x == 0) {
    digits = 0;
  } else if (x < 10) {
    // Rounded to 17 decimals; the exponent is at most -60 here.
    digits = shift_to_nearest(Unsigned(mantissa) * power_of_ten(17), -exponent);
  } else {
    // Rounded to 18 significant digits.
    Unsigned whole = exponent >= 0 ? Unsigned(mantissa) << exponent : Unsigned(mantissa) >> -exponent;
    scale = 17 - (static_cast<int>(digits_of(whole).size()) - 1);
    if (scale >= 0) {
      digits = exponent >= 0 ? whole * power_of_ten(scale)
                             : shift_to_nearest(Unsigned(mantissa) * power_of_ten(scale), -exponent);
    } else if (exponent >= 0) {
      digits = divide_to_nearest(whole, power_of_ten(-scale));
    } else {
      digits = divide_to_nearest(Unsigned(mantissa), power_of_ten(-scale) << -exponent);
    }
  }

  // Integer and decimal digits of the expansion; digits beyond it count as 0.
  std::string all = digits_of(digits);
  std::string integer_part, decimal_part;
  if (scale <= 0) {
    integer_part = all + std::string(static_cast<std::size_t>(-scale), '0');
  } else {
    if (static_cast<int>(all.size()) <= scale) all.insert(0, static_cast<std::size_t>(scale) + 1 - all.size(), '0');
    integer_part = all.substr(0, all.size() - static_cast<std::size_t>(scale));
    decimal_part = all.substr(all.size() - static_cast<std::size_t>(scale));
  }

  // Keep `decimals` decimals; the next digit, 5 or more, rounds up.
  auto d = static_cast<std::size_t>(decimals);
  std::string kept = integer_part + decimal_part.substr(0, std::min(d, decimal_part.size()));
  if (decimal_part.size() < d) kept.append(d - decimal_part.size(), '0');
  if (decimal_part.size() > d && decimal_part[d] >= '5') increment(kept);

  std::string text = negative ? "-" : "";
  std::string whole_digits = kept.substr(0, kept.size() - d);
  std::size_t first = whole_digits.find_first_not_of('0');
  text += first == std::string::npos ? "0" : whole_digits.substr(first);
  text += '.';
  text += kept.substr(kept.size() - d);
  return pad_left(text, width);
}

}  // namespace frame
