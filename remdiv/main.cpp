/*
 * Passes remdiv's texts and dialogue to frame::program_main and exits with its result.
 */
#include "remdiv.h"
#include "command_line.h"

int main(int argc, char** argv) { return frame::program_main(frame::remdiv_texts, remdiv::dialogue, argc, argv); }
