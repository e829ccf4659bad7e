#include "frame/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "tests/support/in_memory_run.h"

namespace frame {
namespace {

using testing::console_text;

// Whole numbers of 128 bits in plain decimal, and right(v, w): blanks
// before the number to make w characters, never cut.
TEST(Format, PlainAndRightAligned) {
  constexpr Wide int64_min = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(console_text(Wide{0}), "0");
  EXPECT_EQ(console_text(Wide{-5}), "-5");
  EXPECT_EQ(console_text(int64_min), "-9223372036854775808");
  EXPECT_EQ(console_text(int64_min * 4), "-36893488147419103232");
  struct Case {
    Wide value;
    int width;
    const char* text;
  };
  for (Case c : {Case{1234, 9, "     1234"}, Case{1234567890, 9, "1234567890"}, Case{7, 2, " 7"}, Case{61, 2, "61"},
                 Case{123, 2, "123"}, Case{-26, 4, " -26"}, Case{0, 3, "  0"}})
    EXPECT_EQ(console_text(right(c.value, c.width)), c.text) << console_text(c.value);
}

// The pieces as a channel receives them: every integer type, through the
// path that writes without building a string.
TEST(Format, WholeNumberPiecesOnAChannel) {
  constexpr Wide ten_to_19 = static_cast<Wide>(10000000000000000000u);
  std::string out = console_text(
      0, "|"_t, -1, "|"_t, std::numeric_limits<std::int64_t>::min(), "|"_t, std::numeric_limits<std::uint64_t>::max(),
      "|"_t, std::numeric_limits<std::int32_t>::min(), "|"_t, static_cast<short>(-7), "|"_t, 1000000000000000000, "|"_t,
      4294967296u, "|"_t, ten_to_19, "|"_t, ten_to_19 * ten_to_19 + 7, "|"_t,
      -static_cast<Wide>(std::numeric_limits<std::uint64_t>::max()) - 1, "|"_t, std::numeric_limits<Wide>::min(), "|"_t,
      right(7, 2), "|"_t, right(-26, 4), "|"_t, right(1234567890, 9), "|"_t, right(5, 40));
  EXPECT_EQ(out,
            "0|-1|-9223372036854775808|18446744073709551615|-2147483648|-7|1000000000000000000|4294967296|"
            "10000000000000000000|100000000000000000000000000000000000007|-18446744073709551616|"
            "-170141183460469231731687303715884105728"
            "| 7| -26|1234567890|" +
                std::string(39, ' ') + "5");
}

// A decimal token's value in 80 bits.
Extended decimal(const char* token) { return *read_decimal(token); }

TEST(Format, RealCases) {
  struct Case {
    Extended value;
    int width, decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.0, 10, 6, "  0.000000"},
      {-0.0, 10, 6, " -0.000000"},
      {decimal("-0.0000001"), 10, 6, " -0.000000"},
      {1.5, 10, 6, "  1.500000"},
      {-2.25, 8, 3, "  -2.250"},
      {decimal("123456.789"), 8, 3, "123456.789"},
      {decimal("3.14159"), 6, 2, "  3.14"},
      {decimal("9.9996"), 8, 3, "  10.000"},
      {0.0005, 8, 3, "   0.001"},                // the double just above 0.0005
      {2.675, 6, 2, "  2.67"},                   // the double just below 2.675
      {decimal("1.4e36"), 10, 6, " 1.4E+0036"},  // scientific from 2^120 up
      {decimal("1e60"), 10, 6, " 1.0E+0060"},
      {decimal("1e60"), 10, 3, " 1.0E+0060"},
      {decimal("-1e60"), 8, 3, "-1.0E+0060"},
      {decimal("1e60"), 14, 3, " 1.00000E+0060"},
      {decimal("9.96e40"), 10, 3, " 1.0E+0041"},  // rounding carries into the exponent
      {0x1p120, 10, 6, " 1.3E+0036"},
      {Extended(0x1p120) - Extended(0x1p56), 10, 2, "1329227995784915870000000000000000000.00"},
      {5.0, 8, 3, "   5.000"},
      {-4.0, 8, 3, "  -4.000"},
      {Extended(1234) / 1000, 6, 2, "  1.23"},
      {decimal("3037000499.97"), 10, 2, "3037000499.97"},
      {decimal("1e-300"), 10, 6, "  0.000000"},
      {decimal("-1e-4000"), 8, 3, "  -0.000"},
      {0.0004999, 8, 3, "   0.000"},
      {decimal("99999999999999999.5"), 10, 2, "99999999999999999.50"},
      {decimal("123456789012345678901"), 10, 2, "123456789012345679000.00"},
      {std::numeric_limits<double>::max(), 10, 6, " 1.8E+0308"},
      {decimal("1.18973149535723176502e4932"), 27, 6, "  1.18973149535723177E+4932"},  // the largest
  };
  for (const Case& c : cases)
    EXPECT_EQ(real_format(c.value, c.width, c.decimals), c.text)
        << "value " << static_cast<double>(c.value) << " in " << c.width << " columns with " << c.decimals;
}

// Where long double is the x87's type, the C library's expansion of it is
// the reference, for the hardware type and for the software one alike.
#if defined(NUMBERS_X87_LONG_DOUBLE)
// The same rounding from the C library's exact expansion: for x below 10 the
// value to 17 decimals, from 10 up to 18 significant digits, then the next
// digit after the kept decimals rounding up from 5.
std::string reference(long double v, int width, int decimals) {
  long double x = std::fabs(v);
  char buf[128];
  std::string digits;  // the expansion without its point
  int integer_digits;
  if (x < 10) {
    std::snprintf(buf, sizeof buf, "%.17Lf", x);
    std::string s = buf;
    integer_digits = static_cast<int>(s.find('.'));
    digits =
        s.substr(0, static_cast<std::size_t>(integer_digits)) + s.substr(static_cast<std::size_t>(integer_digits) + 1);
  } else {
    std::snprintf(buf, sizeof buf, "%.17Le", x);
    std::string s = buf;
    digits = s.substr(0, 1) + s.substr(2, 17);
    integer_digits = std::atoi(s.c_str() + s.find('e') + 1) + 1;
  }
  while (static_cast<int>(digits.size()) < integer_digits + decimals + 1) digits += '0';
  std::string kept = digits.substr(0, static_cast<std::size_t>(integer_digits + decimals));
  if (digits[static_cast<std::size_t>(integer_digits + decimals)] >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      ++integer_digits;
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  std::string whole = kept.substr(0, static_cast<std::size_t>(integer_digits));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  std::string text = (std::signbit(v) ? "-" : "") + whole + "." + kept.substr(static_cast<std::size_t>(integer_digits));
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

TEST(Format, RealAgreesWithTheLibraryExpansionOverManyValues) {
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<int> exponent(-80, 119);
  const int widths[][2] = {{10, 6}, {8, 3}, {10, 2}, {6, 2}};
  for (int n = 0; n < 200000; ++n) {
    long double x = std::ldexp(static_cast<long double>(random()), exponent(random) - 64);
    if (n % 3 == 0) x = std::nearbyint(x * 1000) / 1000;  // decimals that end in exact ties
    if (n % 2 == 0) x = -x;
    for (const auto& [w, d] : widths)
      ASSERT_EQ(real_format(extended_from_hardware(x), w, d), reference(x, w, d)) << static_cast<double>(x);
  }
}

#endif

}  // namespace
}  // namespace frame
