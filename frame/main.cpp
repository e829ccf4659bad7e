// The main function of every program, compiled once for each (add_program in
// cmake/add_program.cmake): PROGRAM_HEADER, PROGRAM_TEXTS and PROGRAM_ROUTINE
// name the program's header, its frame texts and its dialogue routine.
#include PROGRAM_HEADER
#include "frame/program_main.h"

int main(int argc, char** argv) { return frame::program_main(PROGRAM_TEXTS, PROGRAM_ROUTINE, argc, argv); }
