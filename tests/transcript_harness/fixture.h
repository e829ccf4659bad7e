// Transcript fixtures: one run of a program on typed input, with every byte
// it must write to the console, to standard error and to its files.
//
// A fixture is UTF-8 text with LF line ends. Lines before the first section
// header are a comment. A header is a line starting with "=== ":
//
//   === run <program> [<argument> ...]
//                          the program to run and its arguments, each after
//                          one blank (first header, required)
//   === input [crlf]       typed input: CP852, LF (or CR LF) after each line
//   === console [lf]       standard output: CP852, CR LF (or LF) (absent: empty)
//   === stderr [lf]        standard error: CP852, CR LF (or LF) (absent: empty)
//   === report <path>      a file after the run: CP1250, CR LF
//   === given <path>       a file made before the run: CP1250, CR LF
//   === folder <path>      a folder made before the run (no body)
//   === exit <code>        the exit status (required, no body)
//
// A body is the lines up to the next header; every line gets the section's
// line end, the last one too. Escapes: "\c" at the very end of a line drops
// its line end, "\xHH" is one raw byte, "\?" (expected sections only)
// matches any byte, "\\" is a backslash, "\852{text}" and "\1250{text}" put
// text in that code page whatever the section's. Any other backslash is a
// plain backslash.
//
// Paths name files as they stand on disk, in UTF-8: a program creates a
// report under the UTF-8 form of the name typed in CP852, so a path holds
// only letters that CP852 has. A report path outside the run folder
// (absolute, or leaving it by "..") is allowed with an empty body only, and
// is not compared.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/code_pages.h"

namespace transcript {

// Input, console and standard error are in code page 852, reports and given
// files in code page 1250.
using support::CodePage;

// Expected bytes; where `any` is set, every byte matches.
struct Pattern {
  std::string bytes;
  std::vector<bool> any;

  void add(std::string_view raw);
  void add_any();
  std::size_t size() const { return bytes.size(); }
  bool matches(std::string_view actual) const;
  // The index of the first byte where actual departs, or npos when it matches.
  std::size_t first_difference(std::string_view actual) const;
};

struct FileSection {
  int line = 0;       // of its header in the fixture
  std::string shown;  // the path as the fixture writes it (UTF-8)
  std::string path;   // relative to the run folder, in UTF-8; empty when outside
  Pattern body;
};

struct Fixture {
  std::string file;  // for messages
  std::string program;
  std::vector<std::string> arguments;  // after the program's name
  int run_line = 0;
  std::string input;
  int console_line = 0;  // 0: no console section, the output must be empty
  Pattern console;
  std::string console_line_end = "\r\n";
  int stderr_line = 0;  // 0: no stderr section, the error output must be empty
  Pattern error;
  std::string error_line_end = "\r\n";
  int exit_line = 0;
  int exit_code = 0;
  std::vector<FileSection> reports;
  std::vector<FileSection> given;    // bodies have no wildcards
  std::vector<FileSection> folders;  // empty bodies
};

// A fixture that cannot be read; the message names the file and line.
struct FixtureError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Fixture parse_fixture(std::string_view text, const std::string& file);
Fixture read_fixture(const std::filesystem::path& file);

// Output bytes written as the body of a section in that code page with those
// line ends (CR LF, or LF): what a developer pastes under the header. Each
// line of the result ends with LF; at most max_lines lines, then a line
// telling how many more there are.
std::string fixture_body(std::string_view bytes, CodePage page, std::size_t max_lines = 300,
                         std::string_view line_end = "\r\n");

// One line's bytes (no line end) as fixture text: UTF-8 with escapes, `any`
// positions as "\?". Also used for the readable diff.
std::string fixture_text(std::string_view bytes, const std::vector<bool>* any, std::size_t any_offset, CodePage page);

}  // namespace transcript
