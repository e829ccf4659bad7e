// What the launcher's parts share: its exit codes, its one-line error
// messages, and the start of a program in the launcher's own place.
#pragma once

#include <filesystem>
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
// started: the reason is said, and the exit code for it returned.
int exec_program(const Command& command);

}  // namespace cp852term
