// The frame texts of every program side by side, in UTF-8: each item of the
// tables (frame/program_texts.h) with every program's value under it, so
// that whoever checks the wording sees where the programs differ. A fixed
// text shows its console copy, and its report copy too where that differs
// in more than its code page.
//   build/release/tools/texts_side_by_side
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "generated/program_texts.h"

namespace {

using frame::ProgramTexts;
using numbers::Text;

// A byte below 0x80 becomes the character of the same number; any other picks its character from
// the table, 0x80 from high[0] and 0xFF from high[127]. The parameter takes an array of exactly
// 128 entries, so the index stays in range.
std::string utf8_of(std::string_view bytes, const char16_t (&high)[128]) {
  std::string utf8;
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xE1 would be negative and pass for one below 0x80.
    auto b = static_cast<unsigned char>(c);
    utf8 += numbers::detail::utf8_of(b < 0x80 ? char16_t{b} : high[b - 0x80]).view();
  }
  return utf8;
}

// Each copy is decoded by its own code page before the two are compared, so bytes that differ only
// because the pages do count as equal.
std::string quoted(Text text) {
  const std::string console = utf8_of(text.console, numbers::cp852_high);
  const std::string report = utf8_of(text.report, numbers::cp1250_high);
  std::string shown = "\"" + console + "\"";
  if (report != console) shown += "   report: \"" + report + "\"";
  return shown;
}

void item(const char* name) { std::printf("\n%s\n", name); }

// A name under 9 characters is padded to line the values up; a longer one is printed whole and
// shifts its value right.
void value(const ProgramTexts& t, const std::string& shown) {
  std::printf("  %-9s %s\n", std::string(t.name).c_str(), shown.c_str());
}

// Calls show once for each program; what it returns must convert to std::string.
template <class Show>
void each(const char* name, Show show) {
  item(name);
  for (const ProgramTexts* t : project::program_texts) value(*t, show(*t));
}

// For an item that is a table of lines. The pointer to member picks the table, so one function
// serves them all, and the program's name is repeated before every line.
void lines(const char* name, std::span<const Text> ProgramTexts::*field) {
  item(name);
  for (const ProgramTexts* t : project::program_texts) {
    const std::span<const Text> texts = t->*field;
    // The loop below prints nothing for an empty table, so without this the program would be
    // missing under the item.
    if (texts.empty()) value(*t, "(none)");
    for (Text line : texts) value(*t, quoted(line));
  }
}

std::string yes_no(bool b) { return b ? "yes" : "no"; }
// no_limit is a marker, so it is tested before the number is printed as a count of bytes.
std::string limit(std::size_t n) { return n == frame::no_limit ? "the whole line" : std::to_string(n) + " bytes"; }

}  // namespace

// The order of these calls is the order of the output.
int main() {
  each("summary", [](const ProgramTexts& t) { return std::string(t.summary); });
  each("empty line before the box", [](const ProgramTexts& t) { return yes_no(t.empty_line_before_box); });
  lines("console box", &ProgramTexts::console_box);
  lines("title after the usage notice", &ProgramTexts::title);
  each("citation", [](const ProgramTexts& t) { return quoted(t.citation); });
  each("subsection", [](const ProgramTexts& t) { return quoted(t.subsection); });
  each("Enter pause skips the rest of its line", [](const ProgramTexts& t) { return yes_no(t.pause_discards_rest); });
  lines("input rules", &ProgramTexts::input_rules);
  each("report question", [](const ProgramTexts& t) {
    // The hint is shown with the short form only.
    return t.form == frame::ReportQuestion::short_form ? "short form, hint " + quoted(t.correction_hint)
                                                       : std::string("long form");
  });
  each("name limit", [](const ProgramTexts& t) { return limit(t.name_limit); });
  each("remark limit", [](const ProgramTexts& t) { return limit(t.remark_limit); });
  each("empty console line after the remark", [](const ProgramTexts& t) { return yes_no(t.empty_line_after_remark); });
  each("header starts with an empty line", [](const ProgramTexts& t) { return yes_no(t.header_starts_empty); });
  each("file name line", [](const ProgramTexts& t) {
    // The parentheses are needed: + binds tighter than ?:, so without them the joined string would
    // become the condition.
    return quoted(t.filename_label) + (t.filename_line_before_remark ? ", before the remark" : "") +
           (t.empty_line_after_filename ? ", then an empty line" : "");
  });
  lines("report box", &ProgramTexts::report_box);
  lines("version line", &ProgramTexts::version_line);
  each("empty lines after the usage notice",
       [](const ProgramTexts& t) { return std::to_string(t.empty_lines_after_usage); });
  lines("header title", &ProgramTexts::header_title);
  each("remark line", [](const ProgramTexts& t) {
    return quoted(t.remark_label) + (t.remark_line_always ? ", also when empty" : "") + ", then " +
           std::to_string(t.empty_lines_after_remark) + " empty line(s)";
  });
  each("line end to the report before it is closed",
       [](const ProgramTexts& t) { return yes_no(t.line_end_before_close); });
  each("last pause skips the rest of its line",
       [](const ProgramTexts& t) { return yes_no(t.final_pause_discards_rest); });
  each("empty line after the last pause", [](const ProgramTexts& t) { return yes_no(t.empty_line_after_final_pause); });
}
