/*
 * Joins the list of built programs to their tables of frame texts by name, reads a worked example
 * for each, and derives from these the typed input and console marks that a fault run needs. A
 * program for which this does not work out gets a sentence saying why instead of an entry. Both
 * lists are made together on the first call that asks for either, then kept. The remaining
 * functions work on a finished run: one takes its error report apart, the other shows where its
 * console stopped.
 */
#include "tests/faults/programs.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <variant>

#include "generated/program_paths.h"
#include "generated/program_texts.h"
#include "tests/transcript_harness/fixture.h"

namespace faults {

namespace fs = std::filesystem;

std::string Program::typed_to_report() const {
  std::string typed;
  for (const std::string& line : to_report) typed += line + "\n";
  return typed;
}

// Fills in only what is the same for each run of the program; the caller sets the fault and the
// output mode on the returned Launch before running it.
Launch Program::launch(const std::filesystem::path& folder, const std::filesystem::path& output_dir, int input) const {
  Launch l;
  l.executable = executable;
  l.argv0 = name;
  l.folder = folder;
  l.output_dir = output_dir;
  l.input = input;
  return l;
}

std::string Program::closing() const {
  return cp852(" Köszönöm a munkát! Nyomjon Enter -t ! ") + (empty_line_after_final_pause ? "\r\n" : "");
}

namespace {

// Where the fault tests type a line of 100 MB: the first whole number after
// the Enter pause, which answers an integer's prompt, unless named here.
struct RealPrompt {
  std::string_view program;
  std::size_t line;  // of to_report
};
// remdiv's first whole number is a degree: the line of p's second
// coefficient, so that the real read meets such a line too.
constexpr RealPrompt real_prompts[] = {{"remdiv", 3}};

// One leading minus is allowed and the size is not checked: "-12" passes, while "", "-", "+5" and
// "1.5" do not.
bool whole_number(std::string_view line) {
  if (line.starts_with('-')) line.remove_prefix(1);
  return !line.empty() && line.find_first_not_of("0123456789") == std::string_view::npos;
}

// The worked example with a report that the program's entry comes from.
std::optional<fs::path> worked_example(std::string_view name) {
  std::vector<fs::path> found;
  const fs::path folder = fs::path(FIXTURE_ROOT) / name;
  // directory_iterator throws on a folder that does not exist; with this test such a program is
  // reported as having no worked example.
  if (fs::is_directory(folder))
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string file = entry.path().filename().string();
      if (file.find("worked_example") != std::string::npos && file.ends_with("_with_report.transcript"))
        found.push_back(entry.path());
    }
  if (found.empty()) return std::nullopt;
  // A directory is listed in no fixed order, so the smallest path is taken to get the same example
  // on every machine.
  return *std::min_element(found.begin(), found.end());
}

// The program's entry, or why it cannot be made.
std::variant<Program, std::string> entry(const project::ProgramPath& built, const frame::ProgramTexts& texts) {
  Program p;
  p.name = built.name;
  p.executable = built.executable;
  const auto fixture_file = worked_example(p.name);
  if (!fixture_file)
    return p.name + " has no worked example with a report: tests/transcripts/" + p.name +
           "/*worked_example*_with_report.transcript";
  const transcript::Fixture fx = transcript::read_fixture(*fixture_file);
  if (fx.reports.empty()) return fixture_file->string() + " makes no report";
  // The name is compared with typed lines, which are in code page 852, so it is converted first.
  const std::string report_name = cp852(fx.reports.front().path);
  bool named = false;
  // Looks only at lines closed by LF and stops at the first that equals the report's name. That
  // line is left out of to_report, so the input ends just where the report question waits for its
  // answer.
  for (std::size_t start = 0, end; (end = fx.input.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = fx.input.substr(start, end - start);
    if (line.ends_with('\r')) line.pop_back();
    if (line == report_name) {
      named = true;
      break;
    }
    p.to_report.push_back(line);
  }
  if (!named) return fixture_file->string() + " does not type its report's name, " + fx.reports.front().shown;

  p.numeric_line = 0;
  for (std::size_t i = 1; i < p.to_report.size() && p.numeric_line == 0; ++i)
    if (whole_number(p.to_report[i])) p.numeric_line = i;
  p.numeric_line_is_real = false;
  for (const RealPrompt& real : real_prompts)
    if (real.program == p.name) {
      p.numeric_line = real.line;
      p.numeric_line_is_real = true;
    }
  // The upper bound matters for a line named in real_prompts, which may lie beyond a short
  // example.
  if (p.numeric_line == 0 || p.numeric_line >= p.to_report.size())
    return fixture_file->string() + " types no whole number before its report's name";

  auto limit = [](std::size_t bytes) { return bytes == frame::no_limit ? 0 : bytes; };
  p.name_limit = limit(texts.name_limit);
  p.remark_limit = limit(texts.remark_limit);
  const std::string empty_line = texts.empty_line_after_remark ? "\r\n" : "";
  // The frame's two forms of the question: the name is read after the
  // correction hint or after " file neve / ENTER : " and its line end; the
  // header is written after the remark's prompt, or the remark block's last
  // line, and the empty line some programs show after it.
  if (texts.form == frame::ReportQuestion::short_form) {
    p.before_create = std::string(texts.correction_hint.console);
    p.before_header = cp852("Megjegyzés: ") + empty_line;
  } else {
    p.before_create = cp852(" file neve / ENTER : \r\n");
    p.before_header = cp852("  (javítás beíráskor csak a <- (Backspace) gombbal lehetséges) \r\n") + empty_line;
  }
  p.empty_line_after_final_pause = texts.empty_line_after_final_pause;
  return p;
}

struct Entries {
  std::vector<Program> made;
  std::vector<std::string> lacking;
};

// The static is built once and never changed, so references handed out by programs() and program()
// stay valid for the rest of the run.
const Entries& entries() {
  static const Entries all = [] {
    Entries e;
    for (const project::ProgramPath& built : project::program_paths) {
      const frame::ProgramTexts* texts = nullptr;
      for (const frame::ProgramTexts* t : project::program_texts)
        if (t->name == built.name) texts = t;
      if (!texts) {
        e.lacking.push_back(std::string(built.name) + " has no table of frame texts");
        continue;
      }
      std::variant<Program, std::string> made;
      // An exception becomes this program's reason, so one unreadable fixture does not cost the
      // others their entries. Inside the handler, e is the exception and hides the Entries of the
      // same name.
      try {
        made = entry(built, *texts);
      } catch (const std::exception& e) {  // a fixture that cannot be read
        made = std::string(e.what());
      }
      if (Program* p = std::get_if<Program>(&made))
        e.made.push_back(std::move(*p));
      else
        e.lacking.push_back(std::get<std::string>(made));
    }
    return e;
  }();
  return all;
}

}  // namespace

const std::vector<Program>& programs() { return entries().made; }
const std::vector<std::string>& programs_lacking() { return entries().lacking; }

// Throws also for a program that was built but is listed in programs_lacking().
const Program& program(std::string_view name) {
  for (const Program& p : programs())
    if (p.name == name) return p;
  throw std::invalid_argument("no program " + std::string(name));
}

// Eats the text from the front: each step must match what comes next, and the view then moves past
// it. "Exception IOError in module sqmult at 0040A1B2.", "Disk full." and an empty line, each
// ended by CR LF, give kind "IOError" and message "Disk full".
std::optional<ErrorReport> parse_error_report(std::string_view error, std::string_view module) {
  auto take = [&](std::string_view expected) {
    if (!error.starts_with(expected)) return false;
    error.remove_prefix(expected.size());
    return true;
  };
  auto take_until = [&](std::string_view end) -> std::optional<std::string> {
    std::size_t at = error.find(end);
    if (at == std::string_view::npos) return std::nullopt;
    std::string piece(error.substr(0, at));
    error.remove_prefix(at + end.size());
    return piece;
  };
  ErrorReport report;
  if (!take("Exception ")) return std::nullopt;
  auto kind = take_until(" in module ");
  if (!kind || kind->empty() || kind->find_first_of(" \r\n") != std::string::npos) return std::nullopt;
  report.kind = *kind;
  // The order counts: the length is tested after both takes have shortened the view, and before
  // eight characters are read and removed.
  if (!take(module) || !take(" at ") || error.size() < 8) return std::nullopt;
  for (char c : error.substr(0, 8))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return std::nullopt;
  error.remove_prefix(8);
  if (!take(".\r\n")) return std::nullopt;
  auto message = take_until(".\r\n\r\n");
  if (!message || message->empty() || message->find_first_of("\r\n") != std::string::npos) return std::nullopt;
  // Text left after the closing empty line, such as a second report, makes the whole result empty.
  if (!error.empty()) return std::nullopt;
  report.message = *message;
  return report;
}

std::string last_line(std::string_view console) {
  std::string_view line = console;
  // Only one line end is dropped, so a console that ends with an empty line shows as "" and its
  // line end.
  if (line.ends_with("\r\n")) line.remove_suffix(2);
  std::size_t lf = line.rfind('\n');
  if (lf != std::string_view::npos) line.remove_prefix(lf + 1);
  constexpr std::size_t widest = 160;  // a run that looped may leave a line of megabytes
  const bool cut = line.size() > widest;
  // Keeps the tail, since the place where the run stopped is at the end. Code page 852 has one
  // byte per character, so the cut cannot split one.
  if (cut) line.remove_prefix(line.size() - widest);
  std::string shown = transcript::fixture_text(line, nullptr, 0, transcript::CodePage::cp852);
  return std::string(cut ? "…\"" : "\"") + shown + "\"" + (console.ends_with("\r\n") ? " and its line end" : "");
}

}  // namespace faults
