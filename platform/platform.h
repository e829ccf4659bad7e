// What differs between the systems the programs run on, below the frame.
// Each system has a source file of its own: linux.cpp, web.cpp (the page
// and the node forms, emscripten) and windows.cpp; Linux and the web share
// their POSIX calls in posix.cpp. The build takes what it needs. Console
// reads and writes go through the C runtime's read and write, which every
// system has alike. A refusal of the system ends the run with the frame's
// message for it (numbers/failure.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/failure.h"

namespace platform {

// The standard streams and the console set up for a program's whole run,
// from its main function, and put back as they were found at every way out.
// Windows: binary standard streams and the console in code page 852
// (console_session.h). Linux and the web: nothing to do.
class ProgramSession {
 public:
  ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;
  ~ProgramSession();
};

// After the error report of a run on the standard streams: where the
// console window closes with the program (Windows: a console the system
// made for this program alone, by a double-click or from the Start menu),
// a line asking for Enter and a wait for it, so that the report can be read
// before the window goes (console_session.h). Anywhere else, and on Linux
// and the web, nothing: not a byte more, no wait.
void hold_after_error_report();

// The program's file name as it was started (argv[0]) without its folders;
// on Windows without ".exe" too.
std::string_view program_file_name(std::string_view argv0);

// The report file. Each of these ends the run with the frame's message for
// the system's refusal.
//
// Creates the file under the typed name (code page 852, neither empty nor
// holding a NUL byte), or empties it, for writing only; others may read it
// meanwhile. The name takes the file-name letters of the system: UTF-8 on
// Linux and the web, UTF-16 on Windows.
int create_file(std::string_view typed_name);
// A descriptor moved above the three standard ones, so that nothing meant
// for the console or standard error goes into the report even when the
// program was started without one of them.
int keep_off_standard_streams(int fd);
// Writes the whole block; a write that stores less is "Disk full".
void write_file(int fd, const char* bytes, std::size_t count);
void close_file(int fd);
// Closes a report the run leaves early, whatever becomes of it.
void abandon_file(int fd);

// The frame's message for an error number (errno) of a file: "Invalid
// filename", "File access denied", "Too many open files", or
// io_error_message's.
std::string file_error_message(int err);
// "I/O error n": n as Linux numbers the error, wherever the C library numbers
// it otherwise (the web's); on Windows its C runtime's own number.
std::string io_error_message(int err);

// The error report's code address of a failing point: a number that
// names it and stays the same between runs of one build. Linux and
// Windows: the return address of the call of fail() less the program's
// load address; the web, whose code has no addresses:
// source_point_address of the call's place.
std::uint32_t code_address(const numbers::FailingPoint& point);
// A number for a place in the sources, from the file's name without its
// folders and the line: the same wherever the sources are built.
std::uint32_t source_point_address(std::string_view file, unsigned line);

// The millisecond tick counter: the system's monotonic clock in
// milliseconds, wrapping at 32 bits.
std::uint32_t milliseconds();

}  // namespace platform
