/*
 * Writes the whole trace line into the object's buffer and notes where the divisor's digits start
 * and end, which the stepping in the header relies on.
 */
#include "trialdiv/trace_line.h"

#include <cstring>

#include "frame/format.h"
#include "numbers/codepage.h"

namespace trialdiv {

using namespace frame;

namespace {

// Appends bytes at `at`; returns the end.
char* append(char* at, std::string_view bytes) {
  std::memcpy(at, bytes.data(), bytes.size());
  return at + bytes.size();
}

char* append_decimal(char* at, std::uint64_t value) {
  // Enough for the largest 64-bit value, 18446744073709551615.
  char digits[20];
  char* end = digits + sizeof digits;
  char* begin = digits_before(value, end);
  return append(at, std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

}  // namespace

void TraceLine::start(std::uint64_t n, std::uint64_t divisor) {
  // At most 6 + 20 + 13 + 20 = 59 bytes are written, within the 64 of text_.
  char* at = text_.data();
  at = append(at, " n/ = "_t.console);
  at = append_decimal(at, n);
  at = append(at, " ;  noszti = "_t.console);
  prefix_ = static_cast<std::size_t>(at - text_.data());
  at = append_decimal(at, divisor);
  size_ = static_cast<std::size_t>(at - text_.data());
  n_ = n;
}

}  // namespace trialdiv
