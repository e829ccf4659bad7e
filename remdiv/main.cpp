#include "remdiv.h"

int main(int, char** argv) { return frame::run_program(frame::remdiv_texts, remdiv::dialogue, argv[0] ? argv[0] : ""); }
