// The program on a pseudo-terminal of its own, with its bytes carried to and
// from the user's terminal in their character sets.
#pragma once

#include <string>
#include <string_view>

#include "cp852term/launch.h"

namespace cp852term {

// Runs the command's program (called `name` in messages) on a pseudo-terminal of its own
// and carries the bytes across until it has ended: its output converted to
// `codeset`, the character set of the user's terminal, and the keys typed
// converted to code page 852 while the user's terminal is in raw mode. The
// user's terminal is put back as it was on every way out, and while the
// launcher is stopped (SIGTSTP); continued, it is in raw mode again. Started
// in the background, the launcher waits, stopped, for the foreground before
// the program starts. Returns the
// program's exit code, or 128 + n when signal n ended the run. Where the C
// library cannot convert between the two character sets, that is said and
// the program runs directly instead.
int run_converted(const Command& command, std::string_view name, const std::string& codeset);

}  // namespace cp852term
