// How a run ends early: the error report (exit code 1) and the immediate end.
//
// Both are exceptions that run_program catches, so a run ends through one
// path whatever ends it and the program's routine can be driven in-process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace frame {

enum class ErrorKind { io, int_div_by_zero, float_overflow, float_div_by_zero, float_invalid };

// The one word of the error report's first line: IOError, IntDivByZero, ...
std::string_view kind_name(ErrorKind kind);

struct Failure {
  ErrorKind kind;
  std::string message;
  std::uint32_t address;  // code address of the failing point
};

// Ends the run with the error report. The code address names the failing
// point and stays the same between runs of one build: the return address of
// this call less the program's load address. WebAssembly has neither (its
// code is no memory to point into), so there it is the number of the call's
// place in the sources, source_point_address of its file and line. The
// place comes from the compiler's builtins: std::source_location is not in
// every standard library this is built with.
[[noreturn]] [[gnu::noinline]] void fail(ErrorKind kind, std::string message, const char* file = __builtin_FILE(),
                                         unsigned line = __builtin_LINE());

// A number for a place in the sources, from the file's name without its
// folders and the line: the same wherever the sources are built.
std::uint32_t source_point_address(std::string_view file, unsigned line);

// Messages of the input/output errors that the frame raises itself.
inline constexpr std::string_view invalid_numeric_input = "Invalid numeric input";
inline constexpr std::string_view read_beyond_end = "Read beyond end of file";
inline constexpr std::string_view disk_full = "Disk full";

// The message of a platform error (errno) of the report file.
std::string file_error_message(int err);
// "I/O error n" of a platform error: n is the number Linux gives that error,
// wherever the program runs on a C library of other numbers (wasm's).
std::string io_error_message(int err);

// Platform error numbers beside Linux's for the errors a file, a pipe or a
// terminal may give, the table io_error_message goes by. Windows has no
// such table: there "I/O error n" gives its C runtime's own numbers.
#if !defined(_WIN32)
struct ErrorNumber {
  int platform;
  int on_linux;
};
extern const ErrorNumber linux_error_numbers[34];
#endif

// Thrown by an immediate end of the run: no closing line, no last pause, an
// open report file left as it is; the console is flushed.
struct ImmediateEnd {
  int exit_code;
};

// The three lines of the error report, CR LF after each.
std::string error_report(const Failure& failure, std::string_view module);

}  // namespace frame
