#include "crtmul.h"

int main(int, char** argv) { return frame::run_program(frame::crtmul_texts, crtmul::dialogue, argv[0] ? argv[0] : ""); }
