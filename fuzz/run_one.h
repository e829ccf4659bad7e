// One whole program run inside the fuzzer's process, on the fuzzer's bytes
// as the typed input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogue.h"

namespace fuzz {

// Runs the routine with the bytes on standard input, the console and the
// error channel in memory, and every report file in memory whatever its
// name (some names fail the way a real file system would, so that the error
// reports are reached too). The console holds at most a few hundred
// kilobytes: a longer run (trialdiv on a large prime) ends with the error
// report of a failed console write, so no input takes long. Aborts, which
// the fuzzer reports, when the run ends in a way no run may end, or when a
// report file name reaches the file system in any form but UTF-8.
void run_one(const std::uint8_t* data, std::size_t size, const frame::ProgramTexts& texts,
             void (*routine)(frame::Run&));

}  // namespace fuzz
