// The frame's texts for crtmul: its banner boxes, input rules, report
// question and header, and its ways at the pauses (frame/program_texts.h).
#include "crtmul/crtmul.h"

namespace crtmul {

using namespace frame;

namespace {

// opening() writes these rows to the console only, in code page 852. There each accented letter is
// one byte, though it takes two in this source, so line up the right border by letters and not by
// bytes.
constexpr Text console_box[] = {
    " *************************************************************** "_t,
    " *                    Kínai Maradéktétel                       * "_t,
    " *                és nagy számok szorzása                      * "_t,
    " *          Készítette: a program szerzője, 2011               * "_t,
    " *          e-mail: szerzo@example.org                         * "_t,
    " *************************************************************** "_t,
};
// Goes only into the report, by way of header_before_remark and in code page 1250. It is kept
// apart from the console box because its rows start without a space and have a spacer row.
constexpr Text report_box[] = {
    "*********************************************************** "_t,
    "*                    Kínai Maradéktétel                   * "_t,
    "*                és nagy számok szorzása                  * "_t,
    "*                                                         * "_t,
    "*          Készítette: a program szerzője, 2011           * "_t,
    "*          e-mail: szerzo@example.org                     * "_t,
    "*********************************************************** "_t,
};
constexpr Text rules[] = {
    "számok beírásakor javítás csak a <- (Backspace) gombbal lehetséges,"_t,
    "  egy-egy szám beírása után nyomjon ENTER -t "_t,
    " a számok elé ne tegyen + jelet ! "_t,
    "  Kilépés: CTRL+C "_t,
};

}  // namespace

// Designated initializers must keep the order in which ProgramTexts declares its fields. The limit
// of 240 is below what the dialogue keeps of an answer, so a 300-byte remark is cut to 240, its
// rest skipped, and read_remark's block-by-block path is not taken. The opening pause swallows its
// whole line, so stray typing there cannot become the first answer; the final pause reads one
// byte.
const ProgramTexts texts = {
    .name = "crtmul",
    .summary = "Chinese remainder theorem and big products through residues, step by step",
    .empty_line_before_box = false,
    .console_box = console_box,
    .subsection = "   c. könyve 7.1. és 7.3. alfejezeteinek melléklete "_t,
    .pause_discards_rest = true,
    .input_rules = rules,
    .correction_hint = correction_hint_indented_2,
    .name_limit = 240,
    .remark_limit = 240,
    .empty_line_after_remark = false,
    .report_box = report_box,
    .version_line = plain_version_line,
    .empty_lines_after_remark = 2,
    .line_end_before_close = true,
    .final_pause_discards_rest = false,
};

}  // namespace crtmul
