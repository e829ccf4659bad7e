/*
 * Turns the text of a transcript fixture into the bytes a run is fed and compared with, and turns
 * bytes back into fixture text for messages. parse_fixture splits the text into lines, checks
 * their bytes, finds the headers and reads each section by its keyword; body and body_line convert
 * a section's lines into a Pattern, whose any flags mark bytes that match whatever stands there.
 * Mistakes in a fixture leave as FixtureError with file and line, by way of fail_at. fixture_text
 * and fixture_body go the other way and write the escapes that body_line reads.
 */
#include "tests/transcript_harness/fixture.h"

#include <charconv>

#include "tests/support/files.h"

namespace transcript {

namespace {

// A line without its LF. The text is a view into the fixture's text, which has to outlive it;
// numbers start at 1.
struct Line {
  std::string_view text;
  int number;
};

[[noreturn]] void fail_at(const std::string& file, int line, const std::string& what) {
  throw FixtureError(file + ":" + std::to_string(line) + ": " + what);
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// How one section's body is read.
struct BodyRules {
  // For plain text; \852{...} and \1250{...} choose their own page for the text in the braces.
  CodePage page;
  std::string_view line_end;
  bool wildcards;
};

// Converts one body line into `out`; returns false when it ends in "\c".
bool body_line(const Line& line, const BodyRules& rules, const std::string& file, Pattern& out) {
  std::string_view s = line.text;
  std::string text;  // plain text waiting for conversion
  // Called before anything that is not plain text is added, so that the bytes keep the order of
  // the line. An encoding error is rethrown with the fixture line.
  auto flush = [&](CodePage page) {
    try {
      out.add(support::encode(text, page));
    } catch (const std::invalid_argument& e) {
      fail_at(file, line.number, e.what());
    }
    text.clear();
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      text.push_back(s[i]);
      continue;
    }
    std::string_view rest = s.substr(i + 1);
    switch (rest[0]) {
      case '\\':
        text.push_back('\\');
        ++i;
        continue;
      case 'x':
        if (rest.size() < 3 || !is_hex(rest[1]) || !is_hex(rest[2]))
          fail_at(file, line.number, "\"\\x\" needs two hex digits (write \"\\\\x\" for a backslash and x)");
        flush(rules.page);
        // The byte goes in as it is, past the code page. In \x0D the two digits give 13, and i
        // moves by 3 here and by 1 in the loop, past the four characters.
        out.add(std::string(1, static_cast<char>(std::stoi(std::string(rest.substr(1, 2)), nullptr, 16))));
        i += 3;
        continue;
      case '?':
        if (!rules.wildcards)
          fail_at(file, line.number, "\"\\?\" matches output only; it cannot stand in this section");
        flush(rules.page);
        out.add_any();
        ++i;
        continue;
      case 'c':
        if (rest.size() != 1)
          fail_at(file, line.number,
                  "\"\\c\" stands only at the end of a line (write \"\\\\c\" for a backslash and c)");
        flush(rules.page);
        return false;
      default: break;
    }
    std::size_t digits = rest.starts_with("852") ? 3 : rest.starts_with("1250") ? 4 : 0;
    if (digits == 0) {
      text.push_back('\\');  // a plain backslash
      continue;
    }
    // The text in braces is taken literally up to the first }, so no escape works inside. For
    // \852{ab} digits is 3 and close is 6: the text is the 2 characters from offset 4, and i
    // advances by 7 to the closing brace, which the loop then steps over.
    std::size_t close = rest.find('}', digits);
    if (rest.size() <= digits || rest[digits] != '{' || close == std::string_view::npos)
      fail_at(file, line.number,
              "\"\\" + std::string(rest.substr(0, digits)) + "\" needs its text in braces on the same line, as \"\\" +
                  std::string(rest.substr(0, digits)) + "{text}\"");
    flush(rules.page);
    text = rest.substr(digits + 1, close - digits - 1);
    flush(digits == 3 ? CodePage::cp852 : CodePage::cp1250);
    i += close + 1;
  }
  flush(rules.page);
  return true;
}

// Reads the lines from `from` up to but not including `to`. With CRLF ends, the lines a and b\c
// give a, CR, LF, b.
Pattern body(const std::vector<Line>& lines, std::size_t from, std::size_t to, const BodyRules& rules,
             const std::string& file) {
  Pattern out;
  for (std::size_t i = from; i < to; ++i)
    if (body_line(lines[i], rules, file, out)) out.add(rules.line_end);
  return out;
}

// A path of a header, relative to the run folder; empty when it leads outside.
std::string inside_path(std::string_view argument) {
  std::filesystem::path p{std::string(argument)};
  if (p.is_absolute()) return {};
  // Worked out from the text alone: a/../b.txt becomes b.txt, while a/../../b becomes ../b and is
  // refused. The trailing slash goes so that sub/ and sub compare as the same path.
  std::string normal = p.lexically_normal().generic_string();
  while (!normal.empty() && normal.back() == '/') normal.pop_back();
  if (normal.empty() || normal == "." || normal == ".." || normal.starts_with("../")) return {};
  return normal;
}

}  // namespace

void Pattern::add(std::string_view raw) {
  bytes.append(raw);
  // any keeps one flag per byte; bytes added here must match exactly.
  any.resize(bytes.size(), false);
}

void Pattern::add_any() {
  // The ? only holds the place, so that offsets agree; its flag makes first_difference pass over
  // it.
  bytes.push_back('?');
  any.push_back(true);
}

// Gives the offset of the first byte that differs, or npos for a match. Where one side is a prefix
// of the other it is the shorter length: abc against ab gives 2.
std::size_t Pattern::first_difference(std::string_view actual) const {
  std::size_t n = std::min(bytes.size(), actual.size());
  for (std::size_t i = 0; i < n; ++i)
    if (!any[i] && bytes[i] != actual[i]) return i;
  return bytes.size() == actual.size() ? std::string::npos : n;
}

bool Pattern::matches(std::string_view actual) const { return first_difference(actual) == std::string::npos; }

Fixture parse_fixture(std::string_view text, const std::string& file) {
  std::vector<Line> lines;
  for (std::size_t start = 0, number = 1; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    // The last line needs no LF, and a final LF starts no further line.
    if (end == std::string_view::npos) end = text.size();
    lines.push_back({text.substr(start, end - start), static_cast<int>(number)});
    start = end + 1;
  }
  for (const Line& line : lines) {
    std::string_view s = line.text;
    for (std::size_t i = 0; i < s.size();) {
      auto b = static_cast<unsigned char>(s[i]);
      if (b == '\r')
        fail_at(file, line.number, "a CR in the fixture: fixtures have LF line ends (write a CR byte as \\x0D)");
      if ((b < 0x20 && b != '\t') || b == 0x7F)
        fail_at(file, line.number, "control byte " + support::hex_escape(b) + " in the fixture (write it as \\xHH)");
      std::size_t n = support::utf8_length(s, i);
      if (n == 0) fail_at(file, line.number, "malformed UTF-8 at byte " + support::hex_escape(b));
      i += n;
    }
  }

  Fixture fx;
  fx.file = file;
  std::vector<std::size_t> headers;
  // Headers are found by their first four characters, whatever the section, so a body line cannot
  // start with === and a blank; \x3D writes the first = instead.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].text.starts_with("=== ")) headers.push_back(i);
  if (headers.empty()) fail_at(file, 1, "no section headers; a fixture starts with \"=== run <program>\"");

  bool have_input = false, have_console = false;
  for (std::size_t h = 0; h < headers.size(); ++h) {
    const Line& header = lines[headers[h]];
    std::size_t from = headers[h] + 1;
    std::size_t to = h + 1 < headers.size() ? headers[h + 1] : lines.size();
    std::string_view rest = header.text.substr(4);
    std::size_t blank = rest.find(' ');
    std::string keyword(rest.substr(0, blank));
    bool has_argument = blank != std::string_view::npos;
    std::string argument(has_argument ? rest.substr(blank + 1) : std::string_view{});
    int at = header.number;

    auto need_argument = [&](const char* what) {
      if (argument.empty() || argument.front() == ' ' || argument.back() == ' ')
        fail_at(file, at, "\"=== " + keyword + "\" needs " + what + " after one blank, with no blanks around it");
    };
    auto no_body = [&] {
      if (to > from)
        fail_at(file, lines[from].number, "\"=== " + keyword + "\" has no body; the next line must be a header");
    };
    auto once = [&](bool& seen) {
      if (seen) fail_at(file, at, "a second \"=== " + keyword + "\" section");
      seen = true;
    };

    if (h == 0 && keyword != "run") fail_at(file, at, "the first section must be \"=== run <program>\"");
    if (keyword == "run") {
      if (h != 0) fail_at(file, at, "\"=== run\" must be the first section, and only one");
      need_argument("the program's name");
      no_body();
      std::vector<std::string> words;
      for (std::size_t start = 0;;) {
        std::size_t blank = argument.find(' ', start);
        // For the last word blank is npos, and the length is still large enough to reach the end.
        // Two blanks in a row give an empty word, which is refused.
        words.push_back(argument.substr(start, blank - start));
        if (words.back().empty()) fail_at(file, at, "the program's arguments stand after one blank each");
        if (blank == std::string::npos) break;
        start = blank + 1;
      }
      fx.program = words.front();
      fx.arguments.assign(words.begin() + 1, words.end());
      fx.run_line = at;
    } else if (keyword == "input") {
      if (has_argument && argument != "crlf") fail_at(file, at, "\"=== input\" takes no argument or \"crlf\"");
      once(have_input);
      // Wildcards are refused in what the program is to read, so the bytes alone are enough and
      // the any flags are dropped.
      BodyRules rules{CodePage::cp852, has_argument ? "\r\n" : "\n", false};
      fx.input = body(lines, from, to, rules, file).bytes;
    } else if (keyword == "console" || keyword == "stderr") {
      if (has_argument && argument != "lf") fail_at(file, at, "\"=== " + keyword + "\" takes no argument or \"lf\"");
      bool is_console = keyword == "console";
      bool seen = is_console ? have_console : fx.stderr_line != 0;
      once(seen);
      std::string line_end = has_argument ? "\n" : "\r\n";
      Pattern p = body(lines, from, to, {CodePage::cp852, line_end, true}, file);
      if (is_console) {
        have_console = true;
        fx.console_line = at;
        fx.console = std::move(p);
        fx.console_line_end = line_end;
      } else {
        fx.stderr_line = at;
        fx.error = std::move(p);
        fx.error_line_end = line_end;
      }
    } else if (keyword == "report" || keyword == "given" || keyword == "folder") {
      need_argument("a path");
      FileSection section;
      section.line = at;
      section.shown = argument;
      section.path = inside_path(argument);
      if (!section.path.empty()) {
        // A name the user could not type at the console names no report.
        try {
          support::encode(section.path, CodePage::cp852);
        } catch (const std::invalid_argument& e) {
          fail_at(file, at, std::string("the path: ") + e.what());
        }
      }
      if (keyword == "folder") {
        no_body();
      } else {
        section.body = body(lines, from, to, {CodePage::cp1250, "\r\n", keyword == "report"}, file);
      }
      // A report may lead outside, but then it has an empty path and no body; given and folder
      // sections have to stay inside.
      if (section.path.empty()) {
        if (keyword != "report") fail_at(file, at, "\"" + argument + "\" is not inside the run folder");
        if (to > from)
          fail_at(file, at, "a report outside the run folder is not compared; its section must have no body");
      }
      auto clash = [&](const std::vector<FileSection>& list, const char* kind) {
        for (const FileSection& other : list)
          if (!section.path.empty() && other.path == section.path)
            fail_at(file, at,
                    "\"" + argument + "\" is named by the " + kind + " section of line " + std::to_string(other.line));
      };
      if (keyword == "report") {
        // Only other reports clash here: a report may have the same path as a given file.
        clash(fx.reports, "report");
        fx.reports.push_back(std::move(section));
      } else {
        // Checked against both lists, in whichever order the sections come, since one path cannot
        // be both a file and a folder.
        clash(fx.given, "given");
        clash(fx.folders, "folder");
        (keyword == "given" ? fx.given : fx.folders).push_back(std::move(section));
      }
    } else if (keyword == "exit") {
      need_argument("the exit code");
      int code = -1;
      auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), code);
      // from_chars stops at the first character it cannot use, so the end is checked as well: 12a
      // leaves end at the a and is refused.
      if (ec != std::errc{} || end != argument.data() + argument.size() || code < 0 || code > 255)
        fail_at(file, at, "the exit code must be a whole number from 0 to 255");
      if (fx.exit_line != 0) fail_at(file, at, "a second \"=== exit\" section");
      no_body();
      fx.exit_line = at;
      fx.exit_code = code;
    } else {
      fail_at(
          file, at,
          "unknown section \"=== " + keyword + "\" (known: run, input, console, stderr, report, given, folder, exit)");
    }
  }
  // Done after the loop because a folder section may follow the report it clashes with.
  for (const FileSection& report : fx.reports)
    for (const FileSection& folder : fx.folders)
      if (!report.path.empty() && report.path == folder.path)
        fail_at(file, report.line, "\"" + report.shown + "\" is a folder (line " + std::to_string(folder.line) + ")");
  if (fx.exit_line == 0) fail_at(file, lines.back().number, "no \"=== exit <code>\" section");
  return fx;
}

Fixture read_fixture(const std::filesystem::path& file) {
  std::optional<std::string> text = support::file_contents(file);
  if (!text) throw FixtureError(file.string() + ": cannot be read");
  return parse_fixture(*text, file.string());
}

// Writes bytes as a fixture would. any may be null for bytes without wildcards; otherwise
// any_offset is where these bytes start in it, so that part of a Pattern can be shown.
std::string fixture_text(std::string_view bytes, const std::vector<bool>* any, std::size_t any_offset, CodePage page) {
  // Each byte becomes one piece; a plain backslash is doubled where the text
  // after it would otherwise read as an escape.
  std::vector<std::string> pieces;
  pieces.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (any != nullptr && (*any)[any_offset + i]) {
      pieces.emplace_back("\\?");
      continue;
    }
    const std::string& shown = support::decode_byte(b, page);
    // Control bytes, the no-break space and the soft hyphen would not show.
    bool invisible = b < 0x20 || b == 0x7F || shown.empty() || shown == "\u00A0" || shown == "\u00AD";
    pieces.push_back(invisible ? support::hex_escape(b) : shown);
  }
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i] == "\\") {
      std::string after;
      for (std::size_t k = i + 1; k < pieces.size() && after.size() < 5; ++k) after += pieces[k];
      // Also doubled at the end, because fixture_body may put \c after it: a single backslash
      // before \c would read as an escaped backslash and a plain c.
      if (after.empty() || after[0] == '\\' || after[0] == 'x' || after[0] == '?' || after[0] == 'c' ||
          after.starts_with("852") || after.starts_with("1250")) {
        out += "\\\\";
        continue;
      }
    }
    out += pieces[i];
  }
  return out;
}

// Splits after each LF and compares the ending with line_end. With CRLF ends, the bytes a CR LF b
// LF c give three lines: a; b with its LF as a hex escape and \c; c with \c.
std::string fixture_body(std::string_view bytes, CodePage page, std::size_t max_lines, std::string_view line_end) {
  std::string out;
  std::size_t shown = 0, lines = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // A line ends at the section's line end or, written raw, at a bare LF.
    std::size_t lf = bytes.find('\n', start);
    std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
    bool ended = lf != std::string_view::npos && bytes.substr(start, end - start).ends_with(line_end);
    std::string_view content = bytes.substr(start, end - start - (ended ? line_end.size() : 0));
    ++lines;
    if (shown < max_lines) {
      std::string line = fixture_text(content, nullptr, 0, page);
      // Otherwise this line would be read as a header.
      if (line.starts_with("=== ")) line.replace(0, 1, "\\x3D");
      out += line;
      out += ended ? "\n" : "\\c\n";
      ++shown;
    }
    start = end;
  }
  if (lines > shown) out += "... (" + std::to_string(lines - shown) + " more lines not shown)\n";
  return out;
}

}  // namespace transcript
