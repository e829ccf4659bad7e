#include "sqmult.h"

int main(int, char** argv) { return frame::run_program(frame::sqmult_texts, sqmult::dialogue, argv[0] ? argv[0] : ""); }
