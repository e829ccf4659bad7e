// The frame's texts for sqmult: its banner boxes, input rules, report
// question and header, and its ways at the pauses (frame/program_texts.h).
#include "sqmult/sqmult.h"

namespace sqmult {

using namespace frame;

namespace {

// Pad by characters shown, not by bytes, when editing: the title line is 13 spaces, 25 characters
// and 23 spaces, which makes the 61 columns between the stars.
constexpr Text console_box[] = {
    " *************************************************************** "_t,
    " *             u^k (mod m)   kiszámítása                       * "_t,
    " *                 nagy számok esetén                          * "_t,
    " *                                                             * "_t,
    " *          Készítette: a program szerzője, 2011               * "_t,
    " *          e-mail: szerzo@example.org                         * "_t,
    " *************************************************************** "_t,
};
// Holds no version, unlike the box of remdiv; the version array below supplies it through
// version_line.
constexpr Text report_box[] = {
    "*********************************************************** "_t,
    "*             u^k (mod m)   kiszámítása                   * "_t,
    "*                 nagy számok esetén                      * "_t,
    "*                                                         * "_t,
    "*          Készítette: a program szerzője, 2011           * "_t,
    " *         e-mail: szerzo@example.org                     * "_t,
    "*********************************************************** "_t,
};
// The limit on m is enforced by ask_modulus, not by this text: it compares with modulus_limit in
// power.h and asks again for 0 or anything outside -2000000000 to 2000000000. A new limit has to
// be changed in both places, and in the prompt for m.
constexpr Text rules[] = {
    " A modulus (m) maximális mérete < 2^30 = 2*10^9 "_t,
    "  számok beírásakor javítás csak a <- (Backspace) gombbal lehetséges,"_t,
    "  egy-egy szám beírása után nyomjon ENTER -t "_t,
    "  a pozitív számok elé ne tegyen + jelet ! "_t,
    "  Kilépés: CTRL+C "_t,
};
// An array although it has a single line, because version_line takes a list of lines, which remdiv
// leaves empty.
constexpr Text version[] = {" version: 2011.01.01.  (sqmult.exe) "_t};

}  // namespace

// Members not named here, such as citation and form, keep the defaults of ProgramTexts. The two
// pause settings differ, so they cannot be merged into one. show_result ends the report's last
// line itself before closing runs, and line_end_before_close is false.
const ProgramTexts texts = {
    .name = "sqmult",
    .summary = "u^k (mod m) by repeated squaring, step by step",
    .empty_line_before_box = true,
    .console_box = console_box,
    .subsection = "   c. könyve 6.6. alfejezetének melléklete "_t,
    .pause_discards_rest = false,
    .input_rules = rules,
    .correction_hint = correction_hint_indented_3,
    .name_limit = no_limit,
    .remark_limit = no_limit,
    .empty_line_after_remark = true,
    .report_box = report_box,
    .version_line = version,
    .remark_line_always = true,
    .line_end_before_close = false,
    .final_pause_discards_rest = true,
};

}  // namespace sqmult
