#include "frame/input.h"
#include "tests/support/in_memory_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "numbers/failure.h"

namespace frame {
namespace {

// An input that reads the given bytes, then meets the end of the stream.
class Typed {
 public:
  // Members are initialized in the order of declaration, so fd_ has to stay declared above input:
  // the descriptor must be open when Input receives it.
  explicit Typed(const std::string& bytes) : fd_(testing::memory_file(bytes)), input(fd_) {}
  ~Typed() { ::close(fd_); }

 private:
  int fd_;

 public:
  Input input;
};

using testing::failure_of;

TEST(Input, WholeNumbers) {
  constexpr auto min64 = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* typed;
    std::int64_t value;
  };
  // clang-format off
  const Case cases[] = {
      {"12 34\n", 12}, {"+5\n", 5}, {"-0\n", 0}, {"$1F\n", 31}, {"0x10\n", 16}, {"x1f\n", 31},
      {"X10\n", 16}, {"0X10\n", 16}, {"-$10\n", -16}, {"+$10\n", 16}, {"$FFFFFFFFFFFFFFFF\n", -1},
      {"$8000000000000000\n", min64}, {"-$8000000000000000\n", min64}, {"$0000000000000000001\n", 1},
      {"9223372036854775807\n", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808\n", min64}, {"00000000000000000000000000000123\n", 123},
      {"\n\n \t 7\r\n", 7}, {"000000000000000000000000000000007\n", 0},  // 33 bytes: the token stops at 32
      {"7", 7}, {"\x01\x1f-3\n", -3}, {"0x9abcdef\n", 0x9abcdef}, {"$ABCDEF0\n", 0xABCDEF0},
  };
  // clang-format on
  for (const Case& c : cases) {
    Typed t(c.typed);
    EXPECT_EQ(t.input.read_int64(), c.value) << c.typed;
    EXPECT_FALSE(t.input.found_end()) << c.typed;
  }
}

TEST(Input, WholeNumbers32) {
  struct Case {
    const char* typed;
    std::int32_t value;
  };
  for (Case c : {Case{"2147483647", 2147483647}, Case{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                 Case{"$FFFFFFFF", -1}, Case{"$80000000", std::numeric_limits<std::int32_t>::min()}, Case{"-$1", -1},
                 Case{"100", 100}}) {
    Typed t(c.typed);
    EXPECT_EQ(t.input.read_int32(), c.value) << c.typed;
  }
}

TEST(Input, TokensThatDoNotConvertEndTheRun) {
  // clang-format off
  const char* const bad64[] = {"1.5", "1,5", "12a", "x", "-", "+", "- 5", "--5", "+-5", "5-", "0x", "$", "0x-1",
                               "9223372036854775808", "-9223372036854775809", "$10000000000000000", "$G",
                               "\xA0", "1e3"};
  // clang-format on
  for (const char* typed : bad64) {
    // The tail begins with a space, so it does not lengthen the token under test, and it shows how
    // much of the line a refusal drops.
    Typed t(std::string(typed) + " rest of the line\nnext\n");
    EXPECT_EQ(failure_of([&] { t.input.read_int64(); }), "IOError: Invalid numeric input") << typed;
    // The rest of the answer's line is gone before the run ends.
    EXPECT_EQ(t.input.read_line(no_limit), "next") << typed;
  }
  for (const char* typed : {"2147483648", "-2147483649", "$100000000"}) {
    Typed t(typed);
    EXPECT_EQ(failure_of([&] { t.input.read_int32(); }), "IOError: Invalid numeric input") << typed;
  }
}

// The 5 is written \x35 because a hexadecimal escape takes every hex digit that follows: \x1A5
// would be a single escape.
TEST(Input, EndOfInputIsNeverConsumed) {
  // "\x1A\x35": byte 26, then a 5.
  for (const char* typed : {"", "  \n\n", "\x1A", "\x1A\x35\n", " \n\x1A 7\n"}) {
    Typed t(typed);
    // Three rounds show that nothing moves past the end: if a reader or skip_line consumed byte
    // 26, the next round would find the 5 or the 7 behind it.
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(t.input.read_int64(), 0) << typed;
      EXPECT_TRUE(t.input.found_end());
      EXPECT_EQ(t.input.read_real(), 0);
      EXPECT_TRUE(t.input.found_end());
      EXPECT_EQ(t.input.read_line(no_limit), "");
      EXPECT_TRUE(t.input.found_end());
      EXPECT_EQ(t.input.read_char(), end_of_input_byte);
      EXPECT_TRUE(t.input.found_end());
      t.input.skip_line();
    }
  }
}

TEST(Input, AnAnswerEndedByTheEndOfInputCounts) {
  Typed t("42\x1A");
  EXPECT_EQ(t.input.read_int64(), 42);
  EXPECT_FALSE(t.input.found_end());
  t.input.skip_line();
  EXPECT_FALSE(t.input.found_end()) << "skipping a line never finds the end";
  EXPECT_EQ(t.input.read_int64(), 0);
  EXPECT_TRUE(t.input.found_end());
}

TEST(Input, CharactersAndLines) {
  Typed t("a\r\nb\nhello world\nab\r\ncd\rx\n\nrest");
  EXPECT_EQ(t.input.read_char(), 'a');
  EXPECT_EQ(t.input.read_char(), '\r');
  EXPECT_EQ(t.input.read_char(), '\n');
  t.input.skip_line();  // skips "b\n"
  EXPECT_EQ(t.input.read_line(5), "hello");
  EXPECT_EQ(t.input.read_line(no_limit), " world");  // the rest of the line stayed
  // read_line stops before the line end, so skip_line has to take it; without this call the next
  // read_line would return an empty string.
  t.input.skip_line();
  EXPECT_EQ(t.input.read_line(no_limit), "ab");  // CR LF ends it
  t.input.skip_line();
  EXPECT_EQ(t.input.read_line(no_limit), "cdx");  // a lone CR is dropped
  t.input.skip_line();
  EXPECT_EQ(t.input.read_line(no_limit), "");
  EXPECT_FALSE(t.input.found_end()) << "an empty line is an answer";
  t.input.skip_line();
  EXPECT_EQ(t.input.read_line(no_limit), "rest");
  EXPECT_FALSE(t.input.found_end());
  EXPECT_EQ(t.input.read_char(), end_of_input_byte);
}

TEST(Input, SkipLineTakesALoneCrAsAnOrdinaryByte) {
  Typed t("x\ry\nz\n");
  t.input.skip_line();
  EXPECT_EQ(t.input.read_line(no_limit), "z");
}

TEST(Input, TokensCrossTheBufferAndLongLinesStaySmall) {
  // The 126 spaces put the five digits at offsets 126 to 130, across offset 128. The million nines
  // far exceed the 32-byte token, and the refusal drops the rest of their line, so the next read
  // gets -8.
  Typed t(std::string(126, ' ') + "12345\n" + std::string(1000000, '9') + "\n-8\n");
  EXPECT_EQ(t.input.read_int64(), 12345);
  t.input.skip_line();
  EXPECT_EQ(failure_of([&] { t.input.read_int64(); }), "IOError: Invalid numeric input");
  EXPECT_EQ(t.input.read_int64(), -8);
}

TEST(Input, RealNumbers) {
  struct Case {
    const char* typed;
    Extended value;
  };
  // clang-format off
  const Case cases[] = {
      {"1.5e3", 1500.0}, {".5", 0.5},     {"5.", 5.0},      {".", 0.0},          {"-2.25", -2.25},
      {"+7", 7.0},       {"0.1", Extended(1) / 10}, {"1E-2", Extended(1) / 100}, {"2.5e+2", 250.0},
      {".e5", 0.0},      {"1e-5000", 0.0}, {"12345678901234567890", std::uint64_t{12345678901234567890u}},
      // The value just below 2^16, to 43 digits: a C runtime's strtold gave
      // it an exponent 48 too small.
      {"6.553599999999999999822364316059974953532e4", Extended(65536) - Extended(0x1p-48)},
  };
  // clang-format on
  for (const Case& c : cases) {
    Typed t(c.typed);
    EXPECT_EQ(t.input.read_real(), c.value) << c.typed;
  }
  for (const char* typed : {"-.", "-0", "-.e7", "-1e-5000"}) {
    Typed negative_zero(typed);
    Extended zero = negative_zero.input.read_real();
    EXPECT_TRUE(zero == 0 && signbit(zero)) << typed;
  }
#if defined(NUMBERS_X87_LONG_DOUBLE)
  // What the C library's strtold gives, bit for bit; the token stops after
  // 64 bytes.
  const std::string tokens[] = {
      "1e400", "123456789012345678901234567890", "0.3", "-7.77e-4000", "1e4932", std::string(70, '1')};
  for (const std::string& typed : tokens) {
    Typed t(typed);
    std::string token = typed.substr(0, 64);
    Extended value = t.input.read_real();
    Extended expected = extended_from_hardware(std::strtold(token.c_str(), nullptr));
    EXPECT_TRUE(value == expected && signbit(value) == signbit(expected)) << typed;
  }
#endif
}

TEST(Input, RealTokensThatDoNotConvertEndTheRun) {
  for (const char* typed : {"1e", "1,5", "1e+", "e5", "-", "+", "0x1p3", "inf", "nan", "1.5.2", "1e5.0", "--1", "5a"}) {
    Typed t(typed);
    EXPECT_EQ(failure_of([&] { t.input.read_real(); }), "IOError: Invalid numeric input") << typed;
  }
  // The rest of the answer's line is gone before the run ends, as after a
  // token that does not convert: on a terminal, what is left of a line would
  // be read by the shell after the program.
  Typed huge("1E5000 rest of the line\nnext\n");
  EXPECT_EQ(failure_of([&] { huge.input.read_real(); }), "FloatOverflow: Floating point overflow");
  EXPECT_EQ(huge.input.read_line(no_limit), "next");
}

}  // namespace
}  // namespace frame
