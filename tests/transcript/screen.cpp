/*
 * Drives the master side of a pseudo-terminal: what arrives is appended to one growing text, and
 * each wait searches on from the end of the last match, so waits must follow the order of the
 * output.
 */
#include "screen.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace transcript {

bool Screen::wait_for(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Searching before reading finds text that arrived together with an earlier match: after "a b"
    // has come, a wait for "a" leaves "b" to the next wait.
    std::size_t at = shown_.find(text, found_up_to_);
    if (at != std::string::npos) {
      found_up_to_ = at + text.size();
      return true;
    }
    if (!read_some(deadline)) return false;
  }
}

void Screen::type(std::string_view keys) {
  while (!keys.empty()) {
    ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ADD_FAILURE() << "typing on the terminal failed";
      return;
    }
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool Screen::read_some(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  pollfd p{master_, POLLIN, 0};
  if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
  char buffer[4096];
  ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO: the other side closed the terminal
  shown_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace transcript
