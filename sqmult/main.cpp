/*
 * Hands the dialogue and its texts to the frame's entry point.
 */
#include "sqmult.h"
#include "command_line.h"

int main(int argc, char** argv) { return frame::program_main(frame::sqmult_texts, sqmult::dialogue, argc, argv); }
