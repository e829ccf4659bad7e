// What the frame steps write for a program: one table each, which the
// program's folder hands the frame (<program>/texts.cpp, the table
// <program>::texts), with every way the programs differ from one another.
// tools/texts_side_by_side shows the tables side by side. Every banner box
// credits the program to "a program szerzője" (its author), with the address
// szerzo@example.org: the boxes name no person.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "frame/input.h"
#include "numbers/codepage.h"

namespace frame {

enum class ReportQuestion {
  short_form,  // name and remark prompts with a correction hint
  long_form,   // the warning box, " file neve / ENTER : " and the remark block
};

// Texts that several programs share.
inline constexpr Text book_citation = " A program   Tuvarin - Helkomb: Obrantek :"_t;
inline constexpr Text correction_hint_indented_3 = "   (javítás csak a <- (Backspace) gombbal lehetséges) "_t;
inline constexpr Text correction_hint_indented_2 = "  (javítás csak a <- (Backspace) gombbal lehetséges) "_t;
inline constexpr Text plain_version_line[] = {" version: 2011.01.01. "_t};

// A table names what its program does otherwise than most: every item with
// a value here is what most of the five have.
struct ProgramTexts {
  std::string_view name;     // the executable's file name
  std::string_view summary;  // what it does, for --help: plain ASCII, in English, as its manual page's NAME line

  // Opening
  bool empty_line_before_box;
  std::span<const Text> console_box;  // every line, top and bottom included
  std::span<const Text> title = {};        // after the usage notice, before the citation
  Text citation = book_citation;
  Text subsection;
  bool pause_discards_rest;  // the Enter pause skips the rest of its line

  // Input rules block (an empty line follows it)
  std::span<const Text> input_rules;

  // Report question
  ReportQuestion form = ReportQuestion::short_form;
  Text correction_hint = {};  // short form
  std::size_t name_limit;
  std::size_t remark_limit;
  bool empty_line_after_remark;  // on the console

  // Report header
  bool header_starts_empty = true;
  Text filename_label = " filename: "_t;
  bool filename_line_before_remark = false;  // written as soon as the file is made
  bool empty_line_after_filename = true;
  std::span<const Text> report_box;
  std::span<const Text> version_line;  // none, or one line and an empty line after it
  int empty_lines_after_usage = 2;
  std::span<const Text> header_title = {};  // after those empty lines, each followed by an empty line
  Text remark_label = "Megjegyzés:"_t;
  bool remark_line_always = false;  // also when the remark is empty
  int empty_lines_after_remark = 1;

  // Closing
  bool line_end_before_close;  // one more line end to the report
  bool final_pause_discards_rest;
  bool empty_line_after_final_pause = true;
};

}  // namespace frame
