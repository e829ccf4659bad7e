// What differs between the systems the programs run on, in one place. Each
// system has one source file of its own: platform_posix.cpp (Linux) and
// platform_windows.cpp (64-bit Windows); the build takes the one it needs.
// Console reads and writes go through the C runtime's read and write, which
// both systems have alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace frame::platform {

// The standard streams and the console set up for a program's whole run,
// from its main function, and put back as they were found at every way out.
// Windows: binary standard streams and the console in code page 852
// (console_session.h). Linux: nothing to do.
class ProgramSession {
 public:
  ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;
  ~ProgramSession();
};

// Where the program's image is loaded: a code address less this stays the
// same between runs of one build. WebAssembly has no such address (failure.h).
std::uintptr_t image_base();

// The program's file name as it was started (argv[0]) without its folders;
// on Windows without ".exe" too.
std::string_view program_file_name(std::string_view argv0);

// The report file. Each of these ends the run with the frame's message for
// the system's refusal.
//
// Creates the file under the typed name (code page 852, neither empty nor
// holding a NUL byte), or empties it, for writing only; others may read it
// meanwhile. The name takes the file-name letters of the system: UTF-8 on
// Linux, UTF-16 on Windows.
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

// The millisecond tick counter: the system's monotonic clock in
// milliseconds, wrapping at 32 bits.
std::uint32_t milliseconds();

}  // namespace frame::platform
