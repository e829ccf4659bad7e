/*
 * Runs the dialogue through frame::program_main, whose result becomes the exit code.
 */
#include "trialdiv.h"
#include "command_line.h"

int main(int argc, char** argv) { return frame::program_main(frame::trialdiv_texts, trialdiv::dialogue, argc, argv); }
