// One whole program run inside the fuzzer's process, on the fuzzer's bytes
// as the typed input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/dialogue.h"

namespace fuzz {

// Runs the routine with the bytes on standard input and the console, the
// error channel and the report file in memory files, whatever name the
// report is given; by that name, some reports fail as on a real file
// system instead, so that their error reports are reached too. The console
// and the report hold 256 KiB each: a longer run (trialdiv on a large
// prime) ends with the error report of a failed write, so no input takes
// long. Aborts, which the fuzzer reports, when the run ends in a way no run
// may end, or when the frame hands the report's opener a name that is not
// UTF-8.
void run_one(const std::uint8_t* data, std::size_t size, const frame::ProgramTexts& texts,
             void (*routine)(frame::Run&));

}  // namespace fuzz
