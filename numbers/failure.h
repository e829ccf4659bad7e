// An error that ends a run: its kind, its message and the point where it
// arose. Whatever fails raises one with fail(): the checked arithmetic, the
// reads, the report file; the frame turns it into the error report
// (frame/error_report.h), for which the platform names the failing point by
// a code address (platform::code_address).
#pragma once

#include <string>
#include <string_view>

namespace numbers {

enum class ErrorKind { io, int_div_by_zero, float_overflow, float_div_by_zero, float_invalid };

// The one word that names a kind in the error report: IOError,
// IntDivByZero, FloatOverflow, FloatDivByZero, FloatInvalid.
std::string_view kind_name(ErrorKind kind);

// Where fail() was called: the call's return address, where the code has
// addresses (WebAssembly has none: its code is no memory to point into, and
// there it is null), and the call's place in the sources. The place comes
// from the compiler's builtins: std::source_location is not in every
// standard library this is built with.
struct FailingPoint {
  const void* return_address;
  const char* file;
  unsigned line;
};

struct Failure {
  ErrorKind kind;
  std::string message;
  FailingPoint point;
};

// Ends the run with the error report: throws the Failure.
[[noreturn]] [[gnu::noinline]] void fail(ErrorKind kind, std::string message, const char* file = __builtin_FILE(),
                                         unsigned line = __builtin_LINE());

// The messages of the errors the programs raise themselves; a platform's
// error number of a file or the console gives one of the first four, or
// "I/O error n" (platform/platform.h).
inline constexpr char invalid_filename[] = "Invalid filename";
inline constexpr char file_access_denied[] = "File access denied";
inline constexpr char too_many_open_files[] = "Too many open files";
inline constexpr char disk_full[] = "Disk full";
inline constexpr char invalid_numeric_input[] = "Invalid numeric input";
inline constexpr char read_beyond_end[] = "Read beyond end of file";
inline constexpr char division_by_zero[] = "Division by zero";
inline constexpr char float_overflow[] = "Floating point overflow";
inline constexpr char float_division_by_zero[] = "Floating point division by zero";
inline constexpr char float_invalid[] = "Invalid floating point operation";

}  // namespace numbers
