// The frame steps alone, for the program whose name it is started by:
// opening, input rules, report question (with the report header) and
// closing, with no dialogue of the program's own in between. It lets the
// transcripts pin every program's frame texts.
#include <string_view>

#include "dialogue.h"

namespace {

void frame_only(frame::Run& run) {
  frame::opening(run);
  frame::input_rules(run);
  frame::report_question(run);
  frame::closing(run);
}

const frame::ProgramTexts& texts_named(std::string_view name) {
  for (const frame::ProgramTexts* t : {&frame::remdiv_texts, &frame::gcdeq_texts, &frame::crtmul_texts,
                                       &frame::trialdiv_texts})
    if (t->name == name) return *t;
  return frame::sqmult_texts;
}

}  // namespace

int main(int, char** argv) {
  std::string_view argv0 = argv[0] ? argv[0] : "";
  return frame::run_program(texts_named(argv0.substr(argv0.rfind('/') + 1)), frame_only, argv0);
}
