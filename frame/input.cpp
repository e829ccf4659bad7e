#include "input.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <optional>

#include "extended.h"
#include "failure.h"

namespace frame {

int Input::peek() {
  if (pos_ == len_) {
    if (ended_) return -1;
    ssize_t n;
    do n = ::read(fd_, buffer_.data(), buffer_.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) fail(ErrorKind::io, "I/O error " + std::to_string(errno));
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
  found_end_ = at_end();
  for (int byte; (byte = peek()) >= 0 && byte != '\n' && line.size() < limit;) {
    if (byte == '\r') {
      take();    // a lone CR is dropped; before an LF it is part of the line
      continue;  // end, which the LF then ends as ever
    }
    take();
    line.push_back(static_cast<char>(byte));
  }
  return line;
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
  fail(ErrorKind::io, std::string(invalid_numeric_input));
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The token's bits as a two's complement number of `bits` bits.
std::uint64_t Input::convert_whole(const std::string& token, int bits) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  std::string_view rest = std::string_view(token).substr(i);
  std::uint64_t top = std::uint64_t(1) << (bits - 1);
  std::uint64_t mask = bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
  std::uint64_t value = 0;

  std::size_t prefix = 0;
  if (rest.starts_with("0x") || rest.starts_with("0X"))
    prefix = 2;
  else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
    prefix = 1;
  if (prefix > 0) {
    rest.remove_prefix(prefix);
    if (rest.empty()) conversion_error();
    int significant = 0;
    for (char c : rest) {
      int digit = hex_digit(c);
      if (digit < 0) conversion_error();
      if (value != 0 || digit != 0) ++significant;
      if (significant > bits / 4) conversion_error();
      value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    // The top bit set reads as a negative number; "-" negates the result.
    return (negative ? std::uint64_t(0) - value : value) & mask;
  }

  if (rest.empty()) conversion_error();
  std::uint64_t limit = negative ? top : top - 1;
  for (char c : rest) {
    if (c < '0' || c > '9') conversion_error();
    auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (limit - digit) / 10) conversion_error();
    value = value * 10 + digit;
  }
  return (negative ? std::uint64_t(0) - value : value) & mask;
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

long double Input::read_real() {
  std::string token = read_token(64);
  if (token.empty()) return 0.0L;
  // Sign, digits, optionally a point and digits, optionally an exponent.
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t from = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i - from;
  };
  bool negative = false;
  if (token[i] == '+' || token[i] == '-') negative = token[i++] == '-';
  std::size_t mantissa_digits = digits();
  bool point = i < token.size() && token[i] == '.';
  if (point) {
    ++i;
    mantissa_digits += digits();
  }
  if (mantissa_digits == 0 && !point) conversion_error();
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (digits() == 0) conversion_error();
  }
  if (i != token.size()) conversion_error();
  // "." alone, with or without an exponent, reads as zero.
  if (mantissa_digits == 0) return negative ? -0.0L : 0.0L;
  // The syntax is checked: the frame's own decimal read gives the nearest
  // 80-bit value (a denormal or 0 below the range, which is not an error),
  // as glibc's strtold does; the C runtime's strtold is not the same on
  // every system (mingw-w64's gives a wrong exponent to some tokens that
  // round up to a power of two).
  std::optional<Extended> read = read_decimal(token);
  if (!read) conversion_error();
  long double value = *read;
  if (std::isinf(value)) {
    skip_line();
    fail(ErrorKind::float_overflow, "Floating point overflow");
  }
  return value;
}

}  // namespace frame
