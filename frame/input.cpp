#include "frame/input.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "numbers/failure.h"
#include "platform/platform.h"

namespace frame {

int Input::peek() {
  if (pos_ == len_) {
    if (ended_) return -1;
    ssize_t n;
    do n = ::read(fd_, buffer_.data(), buffer_.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) fail(ErrorKind::io, platform::io_error_message(errno));
    pos_ = 0;
    len_ = static_cast<std::size_t>(n);
    if (n == 0) {
      ended_ = true;  // the end stays: nothing is read after it
      return -1;
    }
  }
  int byte = static_cast<unsigned char>(buffer_[pos_]);
  return byte == end_of_input_byte ? -1 : byte;
}

int Input::read_char() {
  int byte = peek();
  found_end_ = byte < 0;
  if (byte < 0) return end_of_input_byte;
  take();
  return byte;
}

void Input::skip_line() {
  for (int byte; (byte = peek()) >= 0;) {
    take();
    if (byte == '\n') return;
  }
}

std::string Input::read_line(std::size_t limit) {
  std::string line;
  read_line_into(line, limit);
  return line;
}

void Input::read_line_into(std::string& line, std::size_t limit) {
  line.clear();
  found_end_ = at_end();
  for (int byte; (byte = peek()) >= 0 && byte != '\n' && line.size() < limit;) {
    if (byte == '\r') {
      take();    // a lone CR is dropped; before an LF it is part of the line
      continue;  // end, which the LF then ends as ever
    }
    take();
    line.push_back(static_cast<char>(byte));
  }
}

std::string Input::read_token(std::size_t limit) {
  int byte;
  while ((byte = peek()) >= 0 && byte <= ' ') take();
  found_end_ = byte < 0;
  std::string token;
  while (token.size() < limit && (byte = peek()) > ' ') {
    take();
    token.push_back(static_cast<char>(byte));
  }
  return token;
}

void Input::conversion_error() {
  skip_line();  // the rest of the answer's line, as every answer does
  fail(ErrorKind::io, invalid_numeric_input);
}

namespace {

// The token readers take a part off the start of the text that is left.

// One of the characters; whether it was there.
bool take_one_of(std::string_view& text, std::string_view characters) {
  if (text.empty() || characters.find(text[0]) == std::string_view::npos) return false;
  text.remove_prefix(1);
  return true;
}

// A sign; whether it was "-".
bool take_sign(std::string_view& text) {
  bool negative = text.starts_with('-');
  take_one_of(text, "+-");
  return negative;
}

// A hexadecimal prefix ($, x, X, 0x, 0X); whether there was one.
bool take_hex_prefix(std::string_view& text) {
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    return true;
  }
  return take_one_of(text, "$xX");
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal digits as the bits of a number: at least one digit, and at
// most bits / 4 of them after the leading zeros.
std::optional<std::uint64_t> hex_value(std::string_view digits, int bits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  int significant = 0;
  for (char c : digits) {
    int digit = hex_digit(c);
    if (digit < 0) return std::nullopt;
    if (value != 0 || digit != 0) ++significant;
    if (significant > bits / 4) return std::nullopt;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return value;
}

// Decimal digits as a magnitude of at most `limit`: at least one digit.
std::optional<std::uint64_t> decimal_value(std::string_view digits, std::uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

// The token's bits as a two's complement number of `bits` bits. A decimal
// number must lie in the range of that type; hexadecimal digits are its
// bits, so the top bit set reads as a negative number. "-" negates either.
std::uint64_t Input::convert_whole(const std::string& token, int bits) {
  std::string_view rest = token;
  bool negative = take_sign(rest);
  std::uint64_t top = std::uint64_t(1) << (bits - 1);
  std::optional<std::uint64_t> value =
      take_hex_prefix(rest) ? hex_value(rest, bits) : decimal_value(rest, negative ? top : top - 1);
  if (!value) conversion_error();
  std::uint64_t mask = bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
  return (negative ? std::uint64_t(0) - *value : *value) & mask;
}

std::int64_t Input::read_int64() {
  std::string token = read_token(32);
  if (token.empty()) return 0;
  return static_cast<std::int64_t>(convert_whole(token, 64));
}

std::int32_t Input::read_int32() {
  std::string token = read_token(32);
  if (token.empty()) return 0;
  auto bits = static_cast<std::uint32_t>(convert_whole(token, 32));
  return static_cast<std::int32_t>(bits);
}

Extended Input::read_real() {
  std::string token = read_token(64);
  if (token.empty()) return 0;
  // The nearest 80-bit value (a denormal or 0 below the range, which is not
  // an error); the syntax is the console's alone, so strtold's own forms
  // (inf, nan, hexadecimal) do not convert.
  std::optional<Extended> value = read_decimal(token);
  if (!value) conversion_error();
  if (isinf(*value)) {
    skip_line();
    fail(ErrorKind::float_overflow, float_overflow);
  }
  return *value;
}

}  // namespace frame
