// The error report that ends a failed run (exit code 1): what a
// numbers::Failure (numbers/failure.h) shows on standard error. run_program
// (frame/dialogue.h) writes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/failure.h"

namespace frame {

// The three lines of the error report, CR LF after each: the failure's
// kind, the module and the code address of its failing point
// (platform::code_address), then its message.
std::string error_report(const numbers::Failure& failure, std::uint32_t code_address, std::string_view module);

}  // namespace frame
