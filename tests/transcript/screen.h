// The master side of a pseudo-terminal as a test sees it: everything the
// screen has shown so far, and the keyboard.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace transcript {

class Screen {
 public:
  using Clock = std::chrono::steady_clock;

  // The master descriptor; the screen does not close it.
  void attach(int master) { master_ = master; }
  const std::string& shown() const { return shown_; }

  // Reads until `text` has arrived after what earlier waits found.
  bool wait_for(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Types the keys; a failed write is a test failure.
  void type(std::string_view keys);
  // Takes what the terminal has by `deadline`; false when nothing came (or
  // the other side closed the terminal).
  bool read_some(Clock::time_point deadline);

 private:
  int master_ = -1;
  std::string shown_;
  std::size_t found_up_to_ = 0;
};

}  // namespace transcript
