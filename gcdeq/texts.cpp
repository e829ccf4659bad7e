// The frame's texts for gcdeq: its banner boxes, input rules, report
// question and header, and its ways at the pauses (frame/program_texts.h).
#include "gcdeq/gcdeq.h"

namespace gcdeq {

using namespace frame;

namespace {

// Each row is stored twice at compile time, with one byte per character in both copies:
// "Készítette" takes 12 bytes in UTF-8 here but 10 when stored. Padding is therefore counted in
// characters, and a row with accents still lines up.
constexpr Text console_box[] = {
    " *************************************************************** "_t,
    " *                    Euklideszi Algoritmus                    * "_t,
    " *          és Lineáris Diofantikus egyenlet megoldása         * "_t,
    ""_t,
    " *          Készítette: a program szerzője, 2010               * "_t,
    " *          e-mail: szerzo@example.org                         * "_t,
    " *************************************************************** "_t,
};
// Kept apart from the console box because its wording and widths differ. A character that code
// page 852 lacks would stop the build even here, since both copies are made for every literal.
constexpr Text report_box[] = {
    "*********************************************************** "_t,
    "*              Euklideszi Algoritmus                      * "_t,
    "*        és Lineáris Diofantikus egyenlet                 * "_t,
    ""_t,
    "*          Készítette: a program szerzője, 2010           * "_t,
    " *         e-mail: szerzo@example.org                     * "_t,
    "*********************************************************** "_t,
};
// The leading spaces are part of the stored text.
constexpr Text rules[] = {
    "számok beírásakor javítás csak a <- (Backspace) gombbal lehetséges,"_t,
    "  egy-egy szám beírása után nyomjon ENTER -t "_t,
    " a pozitív számok elé ne tegyen + jelet ! "_t,
    "  Kilépés: CTRL+C "_t,
};

}  // namespace

// A const at namespace scope is local to its file by default; the extern declaration in the header
// gives this one external linkage. Designated initialisers must keep the member order of
// ProgramTexts.
const ProgramTexts texts = {
    .name = "gcdeq",
    .summary = "Euclidean algorithm and the equation Ax+By=C, step by step",
    .empty_line_before_box = false,
    .console_box = console_box,
    .subsection = "   c. könyve 4.2. és 5.1. alfejezeteinek melléklete "_t,
    .pause_discards_rest = true,
    .input_rules = rules,
    .correction_hint = correction_hint_indented_2,
    .name_limit = 200,
    .remark_limit = 200,
    .empty_line_after_remark = false,
    .report_box = report_box,
    .version_line = plain_version_line,
    .empty_lines_after_usage = 3,
    .line_end_before_close = true,
    .final_pause_discards_rest = true,
    .empty_line_after_final_pause = false,
};

}  // namespace gcdeq
