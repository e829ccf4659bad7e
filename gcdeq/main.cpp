/*
 * Runs the gcdeq dialogue through frame::program_main, whose result becomes the exit status.
 */
#include "gcdeq.h"
#include "command_line.h"

int main(int argc, char** argv) { return frame::program_main(frame::gcdeq_texts, gcdeq::dialogue, argc, argv); }
