// How a run ends early: the error report (exit code 1) and the immediate end.
//
// Both are exceptions that run_program catches, so a run ends through one
// path whatever ends it and the program's routine can be driven in-process.
// What fails raises a numbers::Failure (numbers/failure.h).
#pragma once

#include <string>
#include <string_view>

#include "numbers/failure.h"

namespace frame {

// The frame speaks the numbers' vocabulary: Extended, Text, fail.
using namespace numbers;

// The one word of the error report's first line: IOError, IntDivByZero, ...
std::string_view kind_name(numbers::ErrorKind kind);

// The three lines of the error report, CR LF after each.
std::string error_report(const numbers::Failure& failure, std::string_view module);

// Thrown by an immediate end of the run: no closing line, no last pause, an
// open report file left as it is; the console is flushed.
struct ImmediateEnd {
  int exit_code;
};

}  // namespace frame
