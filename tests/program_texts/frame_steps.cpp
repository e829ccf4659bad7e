// The frame steps alone, for the program whose name it is started by:
// opening, input rules, report question (with the report header) and
// closing, with no dialogue of the program's own in between. It lets the
// transcripts pin every program's frame texts.
#include <string_view>

#include "frame/dialogue.h"
#include "frame/program_main.h"
#include "generated/program_texts.h"
#include "platform/platform.h"

namespace {

void frame_only(frame::Run& run) {
  frame::opening(run);
  frame::input_rules(run);
  frame::report_question(run);
  frame::closing(run);
}

// The first program's when the name is none of theirs.
const frame::ProgramTexts& texts_named(std::string_view name) {
  for (const frame::ProgramTexts* t : project::program_texts)
    if (t->name == name) return *t;
  return *project::program_texts[0];
}

}  // namespace

// Started as every program is, so that its standard streams are set up the
// same way.
int main(int argc, char** argv) {
  std::string_view argv0 = argc > 0 && argv[0] ? argv[0] : "";
  return frame::program_main(texts_named(platform::program_file_name(argv0)), frame_only, argc, argv);
}
