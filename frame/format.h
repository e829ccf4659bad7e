// Number formats and the pieces of an output line.
//
//   say(console, " u["_t, right(i, 2), "] = "_t, value);  // a line, then CR LF
//   put(console, "u := "_t);                              // no line end
//
// Pieces: fixed texts (_t literals only: a bare string literal does not
// compile, so every fixed text has its two stored copies), whole numbers in
// plain decimal, right(v, w), real(x, w, d), single(c), and typed(bytes) for
// text the user typed: unchanged on the console, in code page 1250 in the
// report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "frame/channel.h"
#include "frame/vocabulary.h"
#include "numbers/codepage.h"
#include "numbers/extended.h"
#include "numbers/wide.h"

namespace frame {

// The decimal digits of |value| with no leading zeros, "-" first when
// negative, written just before `end` in a buffer of at least decimal_room
// bytes; returns where they start. No allocation: whole numbers are written
// this way on every line of a long trace.
inline constexpr int decimal_room = 40;  // "-" and the 39 digits of 2^127
char* decimal_before(Wide value, char* end);
// The digits alone, for a magnitude of 64 bits.
char* digits_before(std::uint64_t magnitude, char* end);
// Real in `width` columns with `decimals` decimals (d >= 1), rounded from
// the value's 18-digit decimal expansion; scientific form from 2^120 up.
std::string real_format(Extended value, int width, int decimals);

struct Right {
  Wide value;
  int width;
};
struct Real {
  Extended value;
  int width;
  int decimals;
};
struct Single {
  char c;
};
struct Typed {
  std::string_view bytes;
};

template <class I>
concept WholeNumber = !std::is_same_v<I, bool> && !std::is_same_v<I, char> && !std::is_same_v<I, signed char> &&
                      !std::is_same_v<I, unsigned char> && (std::is_integral_v<I> || std::is_same_v<I, Wide>);

template <WholeNumber I>
Right right(I value, int width) {
  return Right{static_cast<Wide>(value), width};
}
inline Real real(Extended value, int width, int decimals) { return Real{value, width, decimals}; }
inline Single single(char c) { return Single{c}; }
inline Typed typed(std::string_view bytes) { return Typed{bytes}; }

inline void put_piece(Channel& ch, Text text) { ch.write(text); }
template <WholeNumber I>
void put_piece(Channel& ch, I value) {
  char text[decimal_room];
  char* end = text + decimal_room;
  char* begin;
  if constexpr (sizeof(I) <= sizeof(std::uint64_t)) {
    // Every type up to 64 bits: the magnitude fits an unsigned 64-bit number.
    auto magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) magnitude = std::uint64_t{0} - magnitude;
    begin = digits_before(magnitude, end);
    if (value < 0) *--begin = '-';
  } else {
    begin = decimal_before(static_cast<Wide>(value), end);
  }
  ch.write(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}
void put_piece(Channel& ch, Right r);
inline void put_piece(Channel& ch, Real r) { ch.write(real_format(r.value, r.width, r.decimals)); }
inline void put_piece(Channel& ch, Single s) { ch.write(std::string_view(&s.c, 1)); }
inline void put_piece(Channel& ch, Typed t) { ch.write_typed(t.bytes); }

// Writes the pieces, with no line end.
template <class... Pieces>
void put(Channel& ch, const Pieces&... pieces) {
  (put_piece(ch, pieces), ...);
}

// Writes the pieces and ends the line.
template <class... Pieces>
void say(Channel& ch, const Pieces&... pieces) {
  (put_piece(ch, pieces), ...);
  ch.end_line();
}

}  // namespace frame
