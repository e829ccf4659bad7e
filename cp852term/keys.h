// The keys typed converted, the output left alone: a run whose input is the
// user's terminal and whose output is not one (sqmult | tee log, sqmult >
// out.txt).
#pragma once

#include <string>
#include <string_view>

#include "cp852term/launch.h"

namespace cp852term {

// Runs the command's program (called `name` in messages) with its standard
// output and standard error as they are, so that they get its own bytes,
// and its standard input a pipe that the launcher fills with the lines
// typed on the user's terminal, converted from `codeset` to code page 852.
// The terminal keeps its own modes, line editing and echo: its Ctrl+C and
// Ctrl+Z reach the program, which shares the launcher's process group, as
// they reach a program started alone, and its Ctrl+D ends the program's
// input. Returns the program's exit code; ends by the signal that ended
// it, or that told the launcher to end. Where the C library cannot convert
// from `codeset`, that is said and the program runs directly instead.
int run_with_keys_converted(const Command& command, std::string_view name, const std::string& codeset);

}  // namespace cp852term
