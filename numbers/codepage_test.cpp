// The stored copies of the fixed texts against the C library's iconv.
#include "numbers/codepage.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_pages.h"

namespace numbers {
namespace {

// Converts with iconv; "" when a character has no place in the target.
std::string iconv_convert(const std::string& text, const char* from, const char* to) {
  return support::convert(text, from, to).value_or("");
}

// Encodes by hand in one to three bytes, which reaches U+FFFF and so covers any single char16_t
// table entry. For example, ő is U+0151: 0xC0 | 5 gives C5 and 0x80 | 0x11 gives 91.
std::string utf8_of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

TEST(CodePage, HungarianLettersMatchIconvInBothPages) {
  constexpr Text letters = "áéíóöőúüű ÁÉÍÓÖŐÚÜŰ"_t;
  const std::string utf8 = "áéíóöőúüű ÁÉÍÓÖŐÚÜŰ";
  EXPECT_EQ(std::string(letters.console), iconv_convert(utf8, "UTF-8", "CP852"));
  EXPECT_EQ(std::string(letters.report), iconv_convert(utf8, "UTF-8", "CP1250"));
  // The two forms can't be equal: ő alone is 0x8B in page 852 and 0xF5 in page 1250.
  EXPECT_NE(letters.console, letters.report);
}

TEST(CodePage, EveryByteOfBothTablesMatchesIconv) {
  struct Page {
    const char* name;
    const char16_t* high;
  };
  for (Page page : {Page{"CP852", cp852_high}, Page{"CP1250", cp1250_high}}) {
    // The tables hold only the upper half, so byte b sits at index b - 0x80, and 0xFF is entry
    // 127.
    for (int b = 0x80; b < 0x100; ++b) {
      std::string decoded = iconv_convert(std::string(1, static_cast<char>(b)), page.name, "UTF-8");
      char16_t c = page.high[b - 0x80];
      // A 0 entry marks a byte with no character, for which iconv_convert must give "".
      EXPECT_EQ(decoded, c == 0 ? "" : utf8_of(c)) << page.name << " byte " << b;
    }
  }
}

// Typed text: every code page 852 byte in code page 1250 ("?" where that
// page has no such character) and in UTF-8.
TEST(CodePage, TypedByteConversionsMatchIconvForEveryByte) {
  int missing_from_1250 = 0;
  for (int b = 0; b < 0x100; ++b) {
    // The count constructor keeps byte 0 as a string of length one.
    const std::string byte(1, static_cast<char>(b));
    const std::string in_1250 = iconv_convert(byte, "CP852", "CP1250");
    ASSERT_LE(in_1250.size(), 1u);
    // Counted from the empty result, not from '?', because byte 0x3F is a real question mark.
    if (in_1250.empty()) ++missing_from_1250;
    EXPECT_EQ(cp852_to_cp1250[b], in_1250.empty() ? '?' : in_1250[0]) << "byte " << b;
    EXPECT_EQ(std::string(cp852_to_utf8[b].view()), iconv_convert(byte, "CP852", "UTF-8")) << "byte " << b;
  }
  EXPECT_EQ(missing_from_1250, 29) << "the box-drawing and shading characters and a few signs";
  // Fixed samples that hold without iconv: one letter both pages have, one sign only page 852 has.
  EXPECT_EQ(cp852_to_cp1250[0x8B], '\xF5') << "ő";
  EXPECT_EQ(cp852_to_cp1250[0xC9], '?') << "a box-drawing corner";
  EXPECT_EQ(cp852_to_utf8[0xC9].view(), "╔");
}

TEST(CodePage, AsciiTextIsStoredUnchanged) {
  constexpr Text t = " u[ 0] = u^(2^ 0) = (mod 7) $*<-\\|~"_t;
  EXPECT_EQ(t.console, " u[ 0] = u^(2^ 0) = (mod 7) $*<-\\|~");
  // Both pages agree with ASCII below 0x80, so the two stored copies must be identical.
  EXPECT_EQ(t.report, t.console);
  constexpr Text empty = ""_t;
  EXPECT_TRUE(empty.console.empty());
  EXPECT_TRUE(empty.report.empty());
}

}  // namespace
}  // namespace numbers
