// The frame's texts for trialdiv: its banner boxes, input rules, report
// question and header, and its ways at the pauses (frame/program_texts.h).
#include "trialdiv/trialdiv.h"

namespace trialdiv {

using namespace frame;

namespace {

// Serves as both the console box and the report box below, so a change here shows in both. The
// backslashes before the inner quotes are not printed: that line looks two columns too long here,
// yet its closing star lines up.
constexpr Text box[] = {
    " *************************************************************** "_t,
    " *                 Eratoszthenesz szitája                      * "_t,
    " *                 (\"osztogatós\" módszer)                      * "_t,
    " *                                                             * "_t,
    " *          Készítette: a program szerzője, 2011               * "_t,
    " *          e-mail: szerzo@example.org                         * "_t,
    " *************************************************************** "_t,
};
// An array even for a single line, since the field takes a span of lines.
constexpr Text title[] = {" Megadott szám prímfelbontása  "_t};
constexpr Text header_title[] = {" Megadott szám  (max.9*10^18)  prímfelbontása  "_t};
constexpr Text rules[] = {
    " adatok beírásakor javítás csak a <- (Backspace) gombbal lehetséges,"_t,
    "  egy-egy szám beírása után nyomjon ENTER -t "_t,
    " a számok elé ne tegyen + jelet ! "_t,
    "  Kilépés: CTRL+C "_t,
};

}  // namespace

// The initializers must keep the order in which ProgramTexts declares its members; one left out,
// such as citation or form, takes its default. The spans only point at the arrays above, which
// live as long as the program. The empty version_line means no lines at all, not one blank line.
const ProgramTexts texts = {
    .name = "trialdiv",
    .summary = "prime factorization by trial division, step by step",
    .empty_line_before_box = true,
    .console_box = box,
    .title = title,
    .subsection = "   c. könyve 3.2. alfejezetének melléklete "_t,
    .pause_discards_rest = false,
    .input_rules = rules,
    .correction_hint = correction_hint_indented_3,
    .name_limit = 240,
    .remark_limit = 240,
    .empty_line_after_remark = false,
    .header_starts_empty = false,
    .filename_label = " filenév: "_t,
    .filename_line_before_remark = true,
    .empty_line_after_filename = false,
    .report_box = box,
    .version_line = {},
    .header_title = header_title,
    .remark_label = "Megjegyzés: "_t,
    .line_end_before_close = false,
    .final_pause_discards_rest = false,
};

}  // namespace trialdiv
