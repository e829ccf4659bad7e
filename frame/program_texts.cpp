// The frame's texts for each program. The credit line, the address line,
// remdiv's author line and its publisher's address are the programs' own
// neutral texts.
#include "program_texts.h"

namespace frame {

namespace {

// ---- sqmult ---------------------------------------------------------------

constexpr Text sqmult_console_box[] = {
    " *************************************************************** "_t,
    " *             u^k (mod m)   kiszámítása                       * "_t,
    " *                 nagy számok esetén                          * "_t,
    " *                                                             * "_t,
    " *          Készítette: a program szerzője, 2011               * "_t,
    " *          e-mail: szerzo@example.org                         * "_t,
    " *************************************************************** "_t,
};
// The report has a box of its own, narrower than the console's, so a change of wording has to be
// made in both arrays. The table's span takes its length from the array, so adding a row needs no
// count changed elsewhere.
constexpr Text sqmult_report_box[] = {
    "*********************************************************** "_t,
    "*             u^k (mod m)   kiszámítása                   * "_t,
    "*                 nagy számok esetén                      * "_t,
    "*                                                         * "_t,
    "*          Készítette: a program szerzője, 2011           * "_t,
    " *         e-mail: szerzo@example.org                     * "_t,
    "*********************************************************** "_t,
};
// The first line states this program's own bound on the modulus; the others tell how to type. They
// are advice on the screen and check nothing: Input itself reads "+5" as 5. The empty line after
// the block is not part of the array.
constexpr Text sqmult_rules[] = {
    " A modulus (m) maximális mérete < 2^30 = 2*10^9 "_t,
    "  számok beírásakor javítás csak a <- (Backspace) gombbal lehetséges,"_t,
    "  egy-egy szám beírása után nyomjon ENTER -t "_t,
    "  a pozitív számok elé ne tegyen + jelet ! "_t,
    "  Kilépés: CTRL+C "_t,
};
// An array of one, because version_line is a span: a program without a version line gives an empty
// span instead. This one names the executable, so it cannot be shared with the other programs.
constexpr Text sqmult_version[] = {" version: 2011.01.01.  (sqmult.exe) "_t};

// ---- remdiv ---------------------------------------------------------------

constexpr Text remdiv_console_box[] = {
    " *************************************************************** "_t,
    " *            Polinomok maradékos osztása                      * "_t,
    " *                                                             * "_t,
    " *          Készítette: a program szerzője, 2011               * "_t,
    " *          e-mail: szerzo@example.org                         * "_t,
    " *                                                             * "_t,
    " *************************************************************** "_t,
};
// The version stands inside this box, which is why remdiv_texts leaves version_line empty; filling
// that field as well would put the version into the report twice.
constexpr Text remdiv_report_box[] = {
    " *********************************************************** "_t,
    " *            Polinomok maradékos osztása                  * "_t,
    " *               version: 2011.01.01.                      * "_t,
    " *                                                         * "_t,
    " *                   A program szerzője                    * "_t,
    " *          e-mail: szerzo@example.org                     * "_t,
    " *********************************************************** "_t,
};
// The decimal point is a real requirement: read_real ends the run with "Invalid numeric input" on
// "1,5". The range from 10^(-30) to 10^(+30) is narrower than what read_real accepts, so reading a
// number does not enforce it.
constexpr Text remdiv_rules[] = {
    "  (abszolút értékeik 10^(-30) és 10^(+30) között) "_t,
    "  tizedesPONTOT használjon "_t,
    "  a pozitív számok elé ne tegyen + jelet "_t,
    "  számok beírásakor javítás csak a <- (Backspace) gombbal lehetséges"_t,
    "  egy-egy szám beírása után nyomjon ENTER -t "_t,
    "  Kilépés: CTRL+C "_t,
};

// ---- gcdeq ----------------------------------------------------------------

constexpr Text gcdeq_console_box[] = {
    " *************************************************************** "_t,
    " *                    Euklideszi Algoritmus                    * "_t,
    " *          és Lineáris Diofantikus egyenlet megoldása         * "_t,
    ""_t,
    " *          Készítette: a program szerzője, 2010               * "_t,
    " *          e-mail: szerzo@example.org                         * "_t,
    " *************************************************************** "_t,
};
// The heading is shorter than on the console, without the word "megoldása", so this array cannot
// be made by trimming the margins of gcdeq_console_box.
constexpr Text gcdeq_report_box[] = {
    "*********************************************************** "_t,
    "*              Euklideszi Algoritmus                      * "_t,
    "*        és Lineáris Diofantikus egyenlet                 * "_t,
    ""_t,
    "*          Készítette: a program szerzője, 2010           * "_t,
    " *         e-mail: szerzo@example.org                     * "_t,
    "*********************************************************** "_t,
};
// Unlike the rules of sqmult and remdiv, these give no bounds for the numbers, just the typing
// advice.
constexpr Text gcdeq_rules[] = {
    "számok beírásakor javítás csak a <- (Backspace) gombbal lehetséges,"_t,
    "  egy-egy szám beírása után nyomjon ENTER -t "_t,
    " a pozitív számok elé ne tegyen + jelet ! "_t,
    "  Kilépés: CTRL+C "_t,
};
// Shared by gcdeq_texts and crtmul_texts, so a new date here changes the reports of both. It names
// no executable for that reason to hold.
constexpr Text plain_version[] = {" version: 2011.01.01. "_t};

// ---- crtmul ---------------------------------------------------------------

constexpr Text crtmul_console_box[] = {
    " *************************************************************** "_t,
    " *                    Kínai Maradéktétel                       * "_t,
    " *                és nagy számok szorzása                      * "_t,
    " *          Készítette: a program szerzője, 2011               * "_t,
    " *          e-mail: szerzo@example.org                         * "_t,
    " *************************************************************** "_t,
};
// This box has a bordered blank row between the heading and the credit line that
// crtmul_console_box lacks: seven rows here, six there.
constexpr Text crtmul_report_box[] = {
    "*********************************************************** "_t,
    "*                    Kínai Maradéktétel                   * "_t,
    "*                és nagy számok szorzása                  * "_t,
    "*                                                         * "_t,
    "*          Készítette: a program szerzője, 2011           * "_t,
    "*          e-mail: szerzo@example.org                     * "_t,
    "*********************************************************** "_t,
};
// The advice against a plus sign speaks of numbers in general here, where the gcdeq rules speak of
// positive ones, so the two arrays are not interchangeable.
constexpr Text crtmul_rules[] = {
    "számok beírásakor javítás csak a <- (Backspace) gombbal lehetséges,"_t,
    "  egy-egy szám beírása után nyomjon ENTER -t "_t,
    " a számok elé ne tegyen + jelet ! "_t,
    "  Kilépés: CTRL+C "_t,
};

// ---- trialdiv -------------------------------------------------------------

constexpr Text trialdiv_box[] = {
    " *************************************************************** "_t,
    " *                 Eratoszthenesz szitája                      * "_t,
    " *                 (\"osztogatós\" módszer)                      * "_t,
    " *                                                             * "_t,
    " *          Készítette: a program szerzője, 2011               * "_t,
    " *          e-mail: szerzo@example.org                         * "_t,
    " *************************************************************** "_t,
};
// The console's title line, written after the usage notice and before the citation. The report has
// a longer one in trialdiv_header_title.
constexpr Text trialdiv_title[] = {" Megadott szám prímfelbontása  "_t};
// The report's title adds the upper bound. 9*10^18 lies just below 9223372036854775807, the
// largest decimal number that read_int64 accepts.
constexpr Text trialdiv_header_title[] = {" Megadott szám  (max.9*10^18)  prímfelbontása  "_t};
// The first line says "adatok" where the crtmul rules say "számok", so the two blocks stay
// separate although the rest of the advice agrees.
constexpr Text trialdiv_rules[] = {
    " adatok beírásakor javítás csak a <- (Backspace) gombbal lehetséges,"_t,
    "  egy-egy szám beírása után nyomjon ENTER -t "_t,
    " a számok elé ne tegyen + jelet ! "_t,
    "  Kilépés: CTRL+C "_t,
};

// Ends in a colon because the table's subsection text carries the sentence on. Four tables share
// it; remdiv_texts has its own wording without the colon.
constexpr Text citation = " A program   Tuvarin - Helkomb: Obrantek :"_t;
// Used by sqmult_texts and trialdiv_texts. It differs from hint_2 just in its three leading spaces
// against two, so merging them would shift a prompt by one column.
constexpr Text hint_3 = "   (javítás csak a <- (Backspace) gombbal lehetséges) "_t;
// Used by gcdeq_texts and crtmul_texts, which need the narrower indent.
constexpr Text hint_2 = "  (javítás csak a <- (Backspace) gombbal lehetséges) "_t;

}  // namespace

// The extern declaration in program_texts.h gives this const table external linkage; without that
// include it would be local to this source file. Designated initializers must follow the order of
// the struct's fields, and a field left out would silently become false, zero or empty, so each
// table names them all. The spans just point at the arrays above, which therefore need static
// lifetime. Of the five programs this one alone writes the remark line even for an empty remark,
// and it alone sets no limit on the name or the remark.
const ProgramTexts sqmult_texts = {
    .name = "sqmult",
    .summary = "u^k (mod m) by repeated squaring, step by step",
    .empty_line_before_box = true,
    .console_box = sqmult_console_box,
    .title = {},
    .citation = citation,
    .subsection = "   c. könyve 6.6. alfejezetének melléklete "_t,
    .pause_discards_rest = false,
    .input_rules = sqmult_rules,
    .form = ReportQuestion::short_form,
    .correction_hint = hint_3,
    .name_limit = no_limit,
    .remark_limit = no_limit,
    .empty_line_after_remark = true,
    .header_starts_empty = true,
    .filename_label = " filename: "_t,
    .filename_line_before_remark = false,
    .empty_line_after_filename = true,
    .report_box = sqmult_report_box,
    .version_line = sqmult_version,
    .empty_lines_after_usage = 2,
    .header_title = {},
    .remark_label = "Megjegyzés:"_t,
    .remark_line_always = true,
    .empty_lines_after_remark = 1,
    .line_end_before_close = false,
    .final_pause_discards_rest = true,
    .empty_line_after_final_pause = true,
};

// The one table with the long form of the report question, so its correction hint, which belongs
// to the short form, stays empty. Its name limit of 12 is the smallest of the five, while a remark
// may have 240. The version is already in remdiv_report_box, hence the empty version_line.
const ProgramTexts remdiv_texts = {
    .name = "remdiv",
    .summary = "long division of polynomials with real coefficients, step by step",
    .empty_line_before_box = true,
    .console_box = remdiv_console_box,
    .title = {},
    .citation = " A program   Tuvarin - Helkomb: Obrantek "_t,
    .subsection = "  (www.example.org) c. könyve 13.2.  alfejezetének melléklete "_t,
    .pause_discards_rest = true,
    .input_rules = remdiv_rules,
    .form = ReportQuestion::long_form,
    .correction_hint = {},
    .name_limit = 12,
    .remark_limit = 240,
    .empty_line_after_remark = true,
    .header_starts_empty = true,
    .filename_label = " filename: "_t,
    .filename_line_before_remark = false,
    .empty_line_after_filename = true,
    .report_box = remdiv_report_box,
    .version_line = {},
    .empty_lines_after_usage = 2,
    .header_title = {},
    .remark_label = "Megjegyzés:"_t,
    .remark_line_always = false,
    .empty_lines_after_remark = 1,
    .line_end_before_close = false,
    .final_pause_discards_rest = true,
    .empty_line_after_final_pause = true,
};

// Two settings are found in this table alone: three empty lines after the usage notice in the
// report, where the others have two, and no empty line after the final pause. Like crtmul_texts it
// starts without an empty line before the box and adds one more line end before the report is
// closed.
const ProgramTexts gcdeq_texts = {
    .name = "gcdeq",
    .summary = "Euclidean algorithm and the equation Ax+By=C, step by step",
    .empty_line_before_box = false,
    .console_box = gcdeq_console_box,
    .title = {},
    .citation = citation,
    .subsection = "   c. könyve 4.2. és 5.1. alfejezeteinek melléklete "_t,
    .pause_discards_rest = true,
    .input_rules = gcdeq_rules,
    .form = ReportQuestion::short_form,
    .correction_hint = hint_2,
    .name_limit = 200,
    .remark_limit = 200,
    .empty_line_after_remark = false,
    .header_starts_empty = true,
    .filename_label = " filename: "_t,
    .filename_line_before_remark = false,
    .empty_line_after_filename = true,
    .report_box = gcdeq_report_box,
    .version_line = plain_version,
    .empty_lines_after_usage = 3,
    .header_title = {},
    .remark_label = "Megjegyzés:"_t,
    .remark_line_always = false,
    .empty_lines_after_remark = 1,
    .line_end_before_close = true,
    .final_pause_discards_rest = true,
    .empty_line_after_final_pause = false,
};

// Close to gcdeq_texts, but not a copy: the remark is followed by two empty lines, where the other
// four tables have one. The two pauses also differ here: the opening one skips the rest of its
// line and the final one does not, the reverse of sqmult_texts.
const ProgramTexts crtmul_texts = {
    .name = "crtmul",
    .summary = "Chinese remainder theorem and big products through residues, step by step",
    .empty_line_before_box = false,
    .console_box = crtmul_console_box,
    .title = {},
    .citation = citation,
    .subsection = "   c. könyve 7.1. és 7.3. alfejezeteinek melléklete "_t,
    .pause_discards_rest = true,
    .input_rules = crtmul_rules,
    .form = ReportQuestion::short_form,
    .correction_hint = hint_2,
    .name_limit = 240,
    .remark_limit = 240,
    .empty_line_after_remark = false,
    .header_starts_empty = true,
    .filename_label = " filename: "_t,
    .filename_line_before_remark = false,
    .empty_line_after_filename = true,
    .report_box = crtmul_report_box,
    .version_line = plain_version,
    .empty_lines_after_usage = 2,
    .header_title = {},
    .remark_label = "Megjegyzés:"_t,
    .remark_line_always = false,
    .empty_lines_after_remark = 2,
    .line_end_before_close = true,
    .final_pause_discards_rest = false,
    .empty_line_after_final_pause = true,
};

// One box serves both the console and the report, so an edit to trialdiv_box changes both. This is
// the one table that writes the file name before the remark is asked for, as soon as the file
// exists; its header also starts without an empty line and has none after the file name. It alone
// fills title and header_title, and its remark label ends in a space that the other labels lack.
const ProgramTexts trialdiv_texts = {
    .name = "trialdiv",
    .summary = "prime factorization by trial division, step by step",
    .empty_line_before_box = true,
    .console_box = trialdiv_box,
    .title = trialdiv_title,
    .citation = citation,
    .subsection = "   c. könyve 3.2. alfejezetének melléklete "_t,
    .pause_discards_rest = false,
    .input_rules = trialdiv_rules,
    .form = ReportQuestion::short_form,
    .correction_hint = hint_3,
    .name_limit = 240,
    .remark_limit = 240,
    .empty_line_after_remark = false,
    .header_starts_empty = false,
    .filename_label = " filenév: "_t,
    .filename_line_before_remark = true,
    .empty_line_after_filename = false,
    .report_box = trialdiv_box,
    .version_line = {},
    .empty_lines_after_usage = 2,
    .header_title = trialdiv_header_title,
    .remark_label = "Megjegyzés: "_t,
    .remark_line_always = false,
    .empty_lines_after_remark = 1,
    .line_end_before_close = false,
    .final_pause_discards_rest = false,
    .empty_line_after_final_pause = true,
};

}  // namespace frame
