// What the launcher's parts share: its exit codes, its one-line error
// messages, the start of a program in the launcher's own place, and the
// user's erase key.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cp852term {

// Exit codes of the launcher's own failures, apart from the programs' codes
// (0, 1) and from 128 + n for a run ended by signal n.
inline constexpr int exit_usage = 2;
inline constexpr int exit_failure = 125;  // no pseudo-terminal, no process
inline constexpr int exit_cannot_run = 126;
inline constexpr int exit_not_found = 127;

// "cp852term: " and the text, as one line on standard error.
void say_error(std::string_view text);

// A program to start: its executable, and the arguments it gets after its
// name (those typed after the program's name when the launcher is called by
// it, as `sqmult --help`; none through `cp852term sqmult`).
struct Command {
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

// Runs the program in this process's place. Returns only when it cannot be
// started: the reason is said, and the exit code for it returned: 127 when
// its file is not there, 126 when it is there but cannot be run (not
// executable, or its interpreter is missing).
int exec_program(const Command& command);

// Where the C library cannot convert for the program `name` (`why`, as the
// converter says it): that is said, and the program runs in this process's
// place, without conversion.
int run_without_conversion(const Command& command, std::string_view name, std::string_view why);

// The erase key of the user's terminal in `modes`, for the keys converted
// (both Backspace codes become it); DEL when the terminal has none, or when
// standard input is no terminal.
char erase_key(const std::optional<termios>& modes);

// Ends the started program with signal `number`, its process group when it
// has one of its own, and kills it when it has not ended within two
// seconds; returns once it is reaped, with its wait status in `status`.
void end_program(pid_t program, int number, int& status);

// A descriptor of the launcher's own (a pipe, a pseudo-terminal) that took
// the number of a standard stream that was closed is moved above 2, so that
// the program gets its standard streams as they were given, a closed one
// closed, and nothing the launcher says on standard error reaches it.
void keep_off_standard_streams(int& fd);

}  // namespace cp852term
