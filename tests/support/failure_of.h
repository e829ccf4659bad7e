// For tests: the failure an action ends the run with (numbers/failure.h),
// for the tests of every layer.
#pragma once

#include <string>

#include "numbers/failure.h"

namespace support {

// The error kind and message an action ends the run with, as
// "IOError: Invalid filename"; "" when it ends none.
std::string failure_of(const auto& action) {
  try {
    action();
  } catch (const numbers::Failure& f) {
    return std::string(numbers::kind_name(f.kind)) + ": " + f.message;
  }
  return "";
}

}  // namespace support
