// Console input: the reads that every answer is made of.
//
// Standard input is read through a 128-byte buffer. The input is at its end
// when no more bytes come or the next byte is 26 (CTRL+Z); byte 26 is never
// consumed, so from then on every read meets the end again: number reads
// give 0, line reads an empty text, character reads byte 26.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "frame/vocabulary.h"
#include "numbers/extended.h"

namespace frame {

inline constexpr int end_of_input_byte = 26;
inline constexpr std::size_t no_limit = std::numeric_limits<std::size_t>::max();

class Input {
 public:
  explicit Input(int fd) : fd_(fd) {}

  // The next byte, CR and LF included; byte 26 at the end, consuming nothing.
  int read_char();
  // Everything up to and including the next LF; stops at the end.
  void skip_line();
  // The current line without its line end (LF, or CR LF), at most `limit`
  // bytes; every CR in it is dropped, a lone one too. The LF and any bytes
  // beyond the limit stay in the input.
  std::string read_line(std::size_t limit);
  // The same into `line`, whose room is kept: for a long line read a block
  // at a time.
  void read_line_into(std::string& line, std::size_t limit);
  // Whole numbers: whitespace (bytes up to 32) is skipped across lines, then
  // a token of at most 32 bytes is converted: sign, decimal digits or a
  // hexadecimal prefix ($, x, X, 0x, 0X) and digits. A token that does not
  // convert ends the run with "Invalid numeric input" once the rest of its
  // line has been skipped.
  std::int64_t read_int64();
  std::int32_t read_int32();
  // A real number: token of at most 64 bytes (sign, digits, point, digits,
  // exponent), the 80-bit value nearest to it.
  Extended read_real();

  // Whether the last read met the end of input before it took anything
  // (a number read before any token, a line read before any byte, any
  // character read at the end). Skipping a line leaves it as it is.
  bool found_end() const { return found_end_; }

 private:
  int peek();  // the next byte, or -1 at the end
  void take() { ++pos_; }
  bool at_end() { return peek() < 0; }
  std::string read_token(std::size_t limit);  // empty at the end
  std::uint64_t convert_whole(const std::string& token, int bits);
  [[noreturn]] void conversion_error();

  int fd_;
  std::array<char, 128> buffer_{};
  std::size_t pos_ = 0, len_ = 0;
  bool ended_ = false;  // the stream gave no more bytes
  bool found_end_ = false;
};

}  // namespace frame
