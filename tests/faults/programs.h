// The programs as the fault tests see them: where each one is, a typed
// input that brings it to its report question, and the console texts that
// mark the steps of that question. Nothing here is written for a program by
// hand: each entry comes from the program's table of frame texts
// (<program>/texts.cpp) and from its worked example with a report, the first
// in name order of tests/transcripts/<program>/*worked_example*_with_report.transcript.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/faults/child.h"
#include "tests/support/code_pages.h"

namespace faults {

// UTF-8 text in the console's code page (852) and in the report's (1250).
using support::cp1250;
using support::cp852;

struct Program {
  std::string name;
  std::filesystem::path executable;
  // Typed lines (code page 852), the Enter pause's first, up to the report
  // question: the worked example's lines before the report's name.
  std::vector<std::string> to_report;
  // The line of to_report that answers a numeric prompt, and whether that
  // prompt reads a real number: the first whole number typed after the
  // Enter pause, an integer's prompt, unless programs.cpp names another.
  std::size_t numeric_line;
  bool numeric_line_is_real;
  std::size_t name_limit;    // bytes kept of a typed report name; 0: the whole line
  std::size_t remark_limit;  // the same for the remark
  // The console's last text (code page 852) before the report file is
  // created, and before the report header is written.
  std::string before_create, before_header;
  bool empty_line_after_final_pause;

  std::string typed_to_report() const;  // the lines, LF after each
  // A run of the program in `folder`, keeping its standard output and error
  // in `output_dir`, reading `input`.
  Launch launch(const std::filesystem::path& folder, const std::filesystem::path& output_dir, int input) const;
  // The console's last bytes after a run that went through its closing.
  std::string closing() const;
};

// Every program of the PROGRAMS list whose entry could be made, in the
// list's order; programs_lacking() names the others and what they lack.
const std::vector<Program>& programs();
const std::vector<std::string>& programs_lacking();
const Program& program(std::string_view name);

// The error report of a run, when standard error holds exactly one, well
// formed, for this module: "Exception <kind> in module <module> at
// <8 hexadecimal digits>." CR LF, the message and "." CR LF, CR LF.
struct ErrorReport {
  std::string kind, message;
};
std::optional<ErrorReport> parse_error_report(std::string_view error, std::string_view module);

// The last line of a channel's bytes (its last 160 at most), as readable
// fixture text.
std::string last_line(std::string_view console);

// Messages show a program by its name.
inline std::ostream& operator<<(std::ostream& out, const Program& p) { return out << p.name; }

}  // namespace faults
