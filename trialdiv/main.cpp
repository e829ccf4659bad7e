#include "trialdiv.h"

int main(int, char** argv) {
  return frame::run_program(frame::trialdiv_texts, trialdiv::dialogue, argv[0] ? argv[0] : "");
}
