// One line of trialdiv's trace, " n/ = <n> ;  noszti = <divisor>", kept
// from one line to the next. A trace has up to some 1.5*10^9 lines and
// costs little beyond writing them, so the line is not formatted afresh:
// its prefix is rewritten only when n changes (once a factor is found),
// and the divisor's digits are stepped in place when it is the one before
// plus 2, which is nearly every line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/channel.h"

namespace trialdiv {

class TraceLine {
 public:
  // Writes the line for n and the divisor on the console.
  void show(frame::Channel& console, std::uint64_t n, std::uint64_t divisor) {
    if (n != n_ || divisor != divisor_ + 2 || !step_divisor()) start(n, divisor);
    divisor_ = divisor;
    console.write(std::string_view(text_.data(), size_));
    console.end_line();
  }

 private:
  // Writes the whole line afresh.
  void start(std::uint64_t n, std::uint64_t divisor);
  // Adds 2 to the divisor's digits; false when the carry would need one
  // digit more.
  bool step_divisor() {
    char* digit = text_.data() + size_ - 1;
    *digit = static_cast<char>(*digit + 2);
    while (*digit > '9') {
      *digit = static_cast<char>(*digit - 10);
      if (digit == text_.data() + prefix_) return false;
      --digit;
      *digit = static_cast<char>(*digit + 1);
    }
    return true;
  }

  // " n/ = ", 20 digits, " ;  noszti = ", 20 digits.
  std::array<char, 64> text_{};
  std::size_t prefix_ = 0;  // where the divisor's digits start
  std::size_t size_ = 0;
  std::uint64_t n_ = 0;
  std::uint64_t divisor_ = 0;
};

}  // namespace trialdiv
