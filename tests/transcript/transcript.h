// Running a transcript fixture: the program is started in a fresh, empty
// temporary folder with the fixture's input on standard input, and every
// channel it writes is compared byte for byte with the fixture.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"

namespace transcript {

struct Program {
  std::string name;  // argv[0] of the run, and what "=== run" must name
  std::filesystem::path executable;
};

// One way a run departed from its fixture; `line` is the fixture line of the
// section concerned.
struct Problem {
  int line;
  std::string message;
};

// Runs the fixture and returns every departure: exit status, console,
// standard error, each report file, and the run folder's content. An empty
// result means the run matched. A run still going after `timeout` has its
// process group killed.
std::vector<Problem> run_transcript(const Fixture& fixture, const Program& program,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(20));

// How `actual` departs from `expected` on one channel: a line diff around the
// first difference, both sides decoded from the channel's code page, then
// the actual bytes in fixture syntax for a section of those line ends.
std::string describe_difference(std::string_view channel, CodePage page, const Pattern& expected,
                                std::string_view actual, std::string_view line_end = "\r\n");

// Registers one GoogleTest test per fixture file in `folder`, named
// <program>.<file name without .transcript>. A folder that does not exist or
// holds no fixtures registers none.
void register_transcripts(const Program& program, const std::filesystem::path& folder);

}  // namespace transcript
