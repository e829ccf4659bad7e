#include "gcdeq.h"

int main(int, char** argv) { return frame::run_program(frame::gcdeq_texts, gcdeq::dialogue, argv[0] ? argv[0] : ""); }
