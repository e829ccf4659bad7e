// The frame steps alone, for the program whose name it is started by:
// opening, input rules, report question (with the report header) and
// closing, with no dialogue of the program's own in between. It lets the
// transcripts pin every program's frame texts.
#include <string_view>

#include "command_line.h"
#include "dialogue.h"
#include "platform.h"

namespace {

void frame_only(frame::Run& run) {
  frame::opening(run);
  frame::input_rules(run);
  frame::report_question(run);
  frame::closing(run);
}

const frame::ProgramTexts& texts_named(std::string_view name) {
  for (const frame::ProgramTexts* t :
       {&frame::remdiv_texts, &frame::gcdeq_texts, &frame::crtmul_texts, &frame::trialdiv_texts})
    if (t->name == name) return *t;
  return frame::sqmult_texts;
}

}  // namespace

// Started as every program is, so that its standard streams are set up the
// same way.
int main(int argc, char** argv) {
  std::string_view argv0 = argc > 0 && argv[0] ? argv[0] : "";
  return frame::program_main(texts_named(frame::platform::program_file_name(argv0)), frame_only, argc, argv);
}
