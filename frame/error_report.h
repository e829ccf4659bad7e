// How a run ends early: the error report (exit code 1) and the immediate end.
//
// Both are exceptions that run_program catches, so a run ends through one
// path whatever ends it and the program's routine can be driven in-process.
// What fails raises a numbers::Failure (numbers/failure.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/failure.h"

namespace frame {

// The frame speaks the numbers' vocabulary: Extended, Text, fail.
using namespace numbers;

// The three lines of the error report, CR LF after each: the failure's
// kind, the module and the code address of its failing point
// (platform::code_address), then its message.
std::string error_report(const numbers::Failure& failure, std::uint32_t code_address, std::string_view module);

// Thrown by an immediate end of the run: no closing line, no last pause, an
// open report file left as it is; the console is flushed.
struct ImmediateEnd {
  int exit_code;
};

}  // namespace frame
