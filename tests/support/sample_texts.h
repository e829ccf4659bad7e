// A program's frame texts for the frame's own tests, which link no program:
// the short report question, and the report's name line written as soon as
// the file is made (" filenév: "); the rest empty, or as most programs have
// it (frame/program_texts.h).
#pragma once

#include "frame/program_texts.h"

namespace frame::testing {

inline const ProgramTexts sample_texts = [] {
  ProgramTexts texts{};
  texts.name = "sample";
  texts.name_limit = texts.remark_limit = 240;
  texts.header_starts_empty = false;
  texts.filename_label = " filenév: "_t;
  texts.filename_line_before_remark = true;
  return texts;
}();

}  // namespace frame::testing
