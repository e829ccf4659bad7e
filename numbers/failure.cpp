/*
 * Turns an error into a thrown Failure with its kind, message and place, and gives each kind its
 * word.
 */
#include "numbers/failure.h"

#include <utility>

namespace numbers {

std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::io: return "IOError";
    case ErrorKind::int_div_by_zero: return "IntDivByZero";
    case ErrorKind::float_overflow: return "FloatOverflow";
    case ErrorKind::float_div_by_zero: return "FloatDivByZero";
    case ErrorKind::float_invalid: return "FloatInvalid";
  }
  return "Error";
}

void fail(ErrorKind kind, std::string message, const char* file, unsigned line) {
#if defined(__wasm__)
  const void* at = nullptr;
#else
  // Level 0 is where fail itself returns to, hence a point in its caller; inlining fail would lose
  // that.
  const void* at = __builtin_return_address(0);
#endif
  throw Failure{kind, std::move(message), {at, file, line}};
}

}  // namespace numbers
