// Fixed texts, written once as UTF-8 and stored in both code pages at
// compile time: code page 852 for the console, code page 1250 for the
// report file.
//
//   Text t = " Köszönöm a munkát! "_t;   // t.console and t.report
//
// A character that one of the two code pages lacks, a control character or
// malformed UTF-8 stops the build: the conversion initialises constexpr
// arrays, so it always runs at compile time, and reaching one of the
// functions named below is not a constant expression, so the compiler
// names the fault.
//
// The same tables give the conversions of typed text (code page 852) to
// code page 1250 and to UTF-8, at the end of this file.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace numbers {

// Unicode code points of the bytes 0x80 to 0xFF; 0 where the page has none.
// clang-format off
inline constexpr char16_t cp852_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};
// clang-format on

// clang-format off
inline constexpr char16_t cp1250_high[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021,
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// clang-format on

// Every byte of code page 852 has a character, so every typed name has a
// UTF-8 form; code page 1250 has none for some bytes (0 above).
static_assert([] {
  for (char16_t c : cp852_high)
    if (c == 0) return false;
  return true;
}());

// Reached only while a text is converted at compile time; not constexpr, so
// the compiler reports the call by its name.
void text_is_not_valid_utf8();
void text_has_a_control_character();
void character_missing_from_code_page_852();
void character_missing_from_code_page_1250();

namespace detail {

template <std::size_t N>
struct Utf8 {
  char bytes[N]{};
  constexpr Utf8(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  static constexpr std::size_t size = N - 1;  // without the closing NUL
};

// Decodes the code point that starts at bytes[i] and advances i.
template <std::size_t N>
constexpr char32_t decode(const Utf8<N>& s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s.bytes[k]); };
  unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + extra >= Utf8<N>::size) text_is_not_valid_utf8();
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) text_is_not_valid_utf8();
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return c;
}

template <std::size_t N>
constexpr std::size_t character_count(const Utf8<N>& s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < Utf8<N>::size; ++count) decode(s, i);
  return count;
}

constexpr char encode(char32_t c, const char16_t (&high)[128], bool console) {
  if (c < 0x20 || c == 0x7F) text_has_a_control_character();
  if (c < 0x80) return static_cast<char>(c);
  for (int b = 0; b < 128; ++b)
    if (high[b] == c) return static_cast<char>(0x80 + b);
  if (console)
    character_missing_from_code_page_852();
  else
    character_missing_from_code_page_1250();
  return 0;
}

template <Utf8 S>
struct Stored {
  static constexpr std::size_t length = character_count(S);
  static constexpr std::array<char, length> convert(const char16_t (&high)[128], bool console) {
    std::array<char, length> out{};
    std::size_t i = 0;
    for (std::size_t k = 0; k < length; ++k) out[k] = encode(decode(S, i), high, console);
    return out;
  }
  static constexpr std::array<char, length> cp852 = convert(cp852_high, true);
  static constexpr std::array<char, length> cp1250 = convert(cp1250_high, false);
};

// One character in UTF-8: the form of a code page 852 byte in a file name.
struct Utf8Char {
  char bytes[3];
  unsigned char size;
  constexpr std::string_view view() const { return std::string_view(bytes, size); }
};

constexpr Utf8Char utf8_of(char16_t c) {
  if (c < 0x80) return Utf8Char{{static_cast<char>(c)}, 1};
  if (c < 0x800) return Utf8Char{{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}, 2};
  return Utf8Char{{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (c & 0x3F))},
                  3};
}

constexpr std::array<char, 256> cp1250_of_cp852() {
  std::array<char, 256> table{};
  for (int b = 0; b < 0x80; ++b) table[b] = static_cast<char>(b);
  for (int b = 0x80; b < 0x100; ++b) {
    table[b] = '?';
    for (int k = 0; k < 128; ++k)
      if (cp1250_high[k] == cp852_high[b - 0x80]) table[b] = static_cast<char>(0x80 + k);
  }
  return table;
}

constexpr std::array<Utf8Char, 256> utf8_of_cp852() {
  std::array<Utf8Char, 256> table{};
  for (int b = 0; b < 0x100; ++b) table[b] = utf8_of(b < 0x80 ? static_cast<char16_t>(b) : cp852_high[b - 0x80]);
  return table;
}

}  // namespace detail

// Typed text: the console delivers code page 852 bytes. A typed name and
// remark go into the report in code page 1250, and the report file is made
// under the UTF-8 form of its name. Both tables are built at compile time
// from the two above; a byte below 0x80 stays as it is in both.
//
// The code page 1250 byte of each code page 852 byte; "?" where code page
// 1250 lacks the character (the box-drawing ones, say).
inline constexpr std::array<char, 256> cp852_to_cp1250 = detail::cp1250_of_cp852();
// The UTF-8 form of each code page 852 byte, one to three bytes.
inline constexpr std::array<detail::Utf8Char, 256> cp852_to_utf8 = detail::utf8_of_cp852();

// A typed text in UTF-8, a character at a time: the name a report file is
// made under.
inline std::string typed_in_utf8(std::string_view typed) {
  std::string utf8;
  for (char c : typed) utf8 += cp852_to_utf8[static_cast<unsigned char>(c)].view();
  return utf8;
}

// The two stored copies of one fixed text.
struct Text {
  std::string_view console;  // code page 852
  std::string_view report;   // code page 1250
};

// A piece of a line whose console and report copies differ in wording or
// spacing: the console's copy of one text, the report's of the other.
//   constexpr Text lead = by_channel(" lnko("_t, "d=lnko("_t);
constexpr Text by_channel(Text on_console, Text in_report) { return Text{on_console.console, in_report.report}; }

template <detail::Utf8 S>
constexpr Text operator""_t() {
  using Copies = detail::Stored<S>;
  return Text{std::string_view(Copies::cp852.data(), Copies::length),
              std::string_view(Copies::cp1250.data(), Copies::length)};
}

}  // namespace numbers
