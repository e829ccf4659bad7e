// A program's frame texts for the frame's own tests, which link no program:
// the short report question, the report's name line written as soon as the
// file is made (" filenév: "), and everything else as most programs have
// it (frame/program_texts.h).
#pragma once

#include "frame/program_texts.h"

namespace frame::testing {

inline constexpr Text sample_box[] = {
    " *** minta *** "_t,
    " *           * "_t,
    " *** minta *** "_t,
};
inline constexpr Text sample_rules[] = {" a számok elé ne tegyen + jelet ! "_t, "  Kilépés: CTRL+C "_t};

inline constexpr ProgramTexts sample_texts = {
    .name = "sample",
    .summary = "a sample of the frame's texts",
    .empty_line_before_box = true,
    .console_box = sample_box,
    .subsection = "   c. könyve 1.1. alfejezetének melléklete "_t,
    .pause_discards_rest = false,
    .input_rules = sample_rules,
    .correction_hint = correction_hint_indented_3,
    .name_limit = 240,
    .remark_limit = 240,
    .empty_line_after_remark = false,
    .header_starts_empty = false,
    .filename_label = " filenév: "_t,
    .filename_line_before_remark = true,
    .empty_line_after_filename = false,
    .report_box = sample_box,
    .version_line = {},
    .line_end_before_close = false,
    .final_pause_discards_rest = false,
};

}  // namespace frame::testing
