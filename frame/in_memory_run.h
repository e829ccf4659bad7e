// For tests: a whole program run inside the test's process, with standard
// input, the console and the error channel in memory files.
#pragma once

#include <string>
#include <string_view>

#include "dialogue.h"

namespace frame::testing {

struct Outcome {
  int exit_code;
  std::string console, error;
};

// Runs the routine on the typed bytes, as started by argv0.
Outcome run_in_memory(const ProgramTexts& texts, void (*routine)(Run&), std::string_view typed,
                      std::string_view argv0);

// A memory file holding the bytes, read from its start.
int memory_file(std::string_view bytes);
// Everything a file holds, from its start.
std::string read_all(int fd);

}  // namespace frame::testing
