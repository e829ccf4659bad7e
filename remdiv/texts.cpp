// The frame's texts for remdiv: its banner boxes, input rules, report
// question and header, and its ways at the pauses (frame/program_texts.h).
#include "remdiv/remdiv.h"

namespace remdiv {

using namespace frame;

namespace {

// Each line keeps 61 columns between its stars, an accented letter counting as one, or the right
// border breaks: the title line is 12 spaces, 27 characters and 22 spaces.
constexpr Text console_box[] = {
    " *************************************************************** "_t,
    " *            Polinomok maradékos osztása                      * "_t,
    " *                                                             * "_t,
    " *          Készítette: a program szerzője, 2011               * "_t,
    " *          e-mail: szerzo@example.org                         * "_t,
    " *                                                             * "_t,
    " *************************************************************** "_t,
};
// Four columns narrower than the console box, 57 between the stars. The version stands inside this
// box, so version_line in texts is empty.
constexpr Text report_box[] = {
    " *********************************************************** "_t,
    " *            Polinomok maradékos osztása                  * "_t,
    " *               version: 2011.01.01.                      * "_t,
    " *                                                         * "_t,
    " *                   A program szerzője                    * "_t,
    " *          e-mail: szerzo@example.org                     * "_t,
    " *********************************************************** "_t,
};
// These lines only inform the user: changing the range here does not change which coefficients a
// run accepts. The robustness test has 1,5 among its bad tokens, hence the stress on the decimal
// point.
constexpr Text rules[] = {
    "  (abszolút értékeik 10^(-30) és 10^(+30) között) "_t,
    "  tizedesPONTOT használjon "_t,
    "  a pozitív számok elé ne tegyen + jelet "_t,
    "  számok beírásakor javítás csak a <- (Backspace) gombbal lehetséges"_t,
    "  egy-egy szám beírása után nyomjon ENTER -t "_t,
    "  Kilépés: CTRL+C "_t,
};

}  // namespace

// The extern declaration in remdiv.h gives this const object external linkage; without that
// include it would be local to this file and the test could not link to it. The initializers must
// follow the member order of ProgramTexts. The division test compares the whole console with and
// without a report, so a change to the wording or empty lines of the remark block must be matched
// there.
const ProgramTexts texts = {
    .name = "remdiv",
    .summary = "long division of polynomials with real coefficients, step by step",
    .empty_line_before_box = true,
    .console_box = console_box,
    .citation = " A program   Tuvarin - Helkomb: Obrantek "_t,
    .subsection = "  (www.example.org) c. könyve 13.2.  alfejezetének melléklete "_t,
    .pause_discards_rest = true,
    .input_rules = rules,
    .form = ReportQuestion::long_form,
    .name_limit = 12,
    .remark_limit = 240,
    .empty_line_after_remark = true,
    .report_box = report_box,
    .version_line = {},
    .line_end_before_close = false,
    .final_pause_discards_rest = true,
};

}  // namespace remdiv
