/*
 * Runs the crtmul dialogue with its texts through frame::program_main, whose result becomes the
 * exit status.
 */
#include "crtmul.h"
#include "command_line.h"

int main(int argc, char** argv) { return frame::program_main(frame::crtmul_texts, crtmul::dialogue, argc, argv); }
