// An error that ends a run: its kind, its message and the point where it
// arose. Whatever fails raises one with fail(): the checked arithmetic, the
// reads, the report file; the frame turns it into the error report
// (frame/error_report.h).
//
// fail() is the platform's: each system names the failing point its own
// way (platform/).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace numbers {

enum class ErrorKind { io, int_div_by_zero, float_overflow, float_div_by_zero, float_invalid };

struct Failure {
  ErrorKind kind;
  std::string message;
  std::uint32_t address;  // of the failing point: the same between runs of one build
};

// Ends the run with the error report. The address names the failing point:
// where there is a code address, the return address of this call less the
// program's load address; WebAssembly has none (its code is no memory to
// point into), so there it is source_point_address of the call's file and
// line. The place comes from the compiler's builtins: std::source_location
// is not in every standard library this is built with.
[[noreturn]] [[gnu::noinline]] void fail(ErrorKind kind, std::string message, const char* file = __builtin_FILE(),
                                         unsigned line = __builtin_LINE());

// A number for a place in the sources, from the file's name without its
// folders and the line: the same wherever the sources are built.
std::uint32_t source_point_address(std::string_view file, unsigned line);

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
