// The main function of every program (frame/main.cpp calls it) and the
// command line it answers. A program holds its dialogue whatever it is
// given; only --help and --version, as GNU programs answer them, do
// something else: they print the usage or the version on standard output
// and end at once, with no opening and no pause.
#pragma once

#include <span>
#include <string>

#include "frame/dialogue.h"
#include "frame/program_texts.h"

namespace frame {

enum class Request { dialogue, help, version };

// What the arguments after the program's name ask for: the first --help or
// --version among them, up to a "--"; anything else asks for the dialogue.
Request requested(std::span<const char* const> arguments);

// Plain ASCII with LF line ends, readable on any terminal whatever its
// character set.
std::string usage(const ProgramTexts& texts);
std::string version(const ProgramTexts& texts);

// The main function of every program. The usage or the version ends with
// exit code 0, or 1 and one line on standard error when standard output
// cannot take it; the dialogue is the run of run_program.
int program_main(const ProgramTexts& texts, void (*routine)(Run&), int argc, const char* const* argv,
                 Descriptors fds = {});

}  // namespace frame
