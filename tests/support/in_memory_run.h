// For tests: a whole program run inside the test's process, with standard
// input, the console and the error channel in memory files; and the bytes
// that pieces of a line make on a console in a memory file.
#pragma once

#include <string>
#include <string_view>

#include "frame/dialogue.h"
#include "tests/support/failure_of.h"

namespace frame::testing {

struct Outcome {
  int exit_code;
  std::string console, error;
};

// Runs the routine on the typed bytes, as started by argv0; a report file
// opens through `open_report` when one is given.
Outcome run_in_memory(const ProgramTexts& texts, void (*routine)(Run&), std::string_view typed, std::string_view argv0,
                      Channel::Opener open_report = nullptr);

// A console channel, not a terminal, writing into a memory file.
class MemoryConsole {
 public:
  MemoryConsole();
  MemoryConsole(const MemoryConsole&) = delete;
  MemoryConsole& operator=(const MemoryConsole&) = delete;
  ~MemoryConsole();

  Channel& channel() { return channel_; }
  // Everything written so far, the buffer written out first.
  std::string text();

 private:
  int fd_;
  Channel channel_{Channel::Kind::console};
};

// The bytes the pieces make on the console, through the frame's own path
// from pieces to bytes (fixed texts in code page 852, no line end):
// console_text(right(-26, 4)) is " -26".
template <class... Pieces>
std::string console_text(const Pieces&... pieces) {
  MemoryConsole console;
  put(console.channel(), pieces...);
  return console.text();
}

// A memory file holding the bytes, read from its start.
int memory_file(std::string_view bytes);
// Everything a file holds, from its start.
std::string read_all(int fd);

using support::failure_of;

}  // namespace frame::testing
