#include "tests/faults/programs.h"

#include <stdexcept>

#include "generated/program_paths.h"
#include "tests/transcript_harness/fixture.h"

namespace faults {

std::string Program::typed_to_report() const {
  std::string typed;
  for (const std::string& line : to_report) typed += line + "\n";
  return typed;
}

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

// What each program's faults must show, by its name; the executable is the
// build's (generated/program_paths.h).
const std::vector<Program>& expectations() {
  static const std::vector<Program> all = {
      {"sqmult",
       {},
       {"", "5", "13", "7"},
       1,
       false,
       0,
       0,
       "   (javítás csak a <- (Backspace) gombbal lehetséges) ",
       "Megjegyzés: \r\n",
       true},
      {"remdiv",
       {},
       {"", "1", "1", "2", "1", "1", "1"},
       3,
       true,
       12,
       240,
       " file neve / ENTER : \r\n",
       "  (javítás beíráskor csak a <- (Backspace) gombbal lehetséges) \r\n\r\n",
       true},
      {"gcdeq",
       {},
       {"", "e", "240", "46"},
       2,
       false,
       200,
       200,
       "  (javítás csak a <- (Backspace) gombbal lehetséges) ",
       "Megjegyzés: ",
       false},
      {"crtmul",
       {},
       {"", "k", "1", "7", "5"},
       2,
       false,
       240,
       240,
       "  (javítás csak a <- (Backspace) gombbal lehetséges) ",
       "Megjegyzés: ",
       true},
      {"trialdiv",
       {},
       {"", "12"},
       1,
       false,
       240,
       240,
       "   (javítás csak a <- (Backspace) gombbal lehetséges) ",
       "Megjegyzés: ",
       true},
  };
  return all;
}

}  // namespace

const std::vector<Program>& programs() {
  static const std::vector<Program> all = [] {
    std::vector<Program> listed;
    for (const project::ProgramPath& built : project::program_paths)
      for (const Program& p : expectations())
        if (p.name == built.name) {
          listed.push_back(p);
          listed.back().executable = built.executable;
        }
    return listed;
  }();
  return all;
}

const Program& program(std::string_view name) {
  for (const Program& p : programs())
    if (p.name == name) return p;
  throw std::invalid_argument("no program " + std::string(name));
}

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
  if (!take(module) || !take(" at ") || error.size() < 8) return std::nullopt;
  for (char c : error.substr(0, 8))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return std::nullopt;
  error.remove_prefix(8);
  if (!take(".\r\n")) return std::nullopt;
  auto message = take_until(".\r\n\r\n");
  if (!message || message->empty() || message->find_first_of("\r\n") != std::string::npos) return std::nullopt;
  if (!error.empty()) return std::nullopt;
  report.message = *message;
  return report;
}

std::string last_line(std::string_view console) {
  std::string_view line = console;
  if (line.ends_with("\r\n")) line.remove_suffix(2);
  std::size_t lf = line.rfind('\n');
  if (lf != std::string_view::npos) line.remove_prefix(lf + 1);
  constexpr std::size_t widest = 160;  // a run that looped may leave a line of megabytes
  const bool cut = line.size() > widest;
  if (cut) line.remove_prefix(line.size() - widest);
  std::string shown = transcript::fixture_text(line, nullptr, 0, transcript::CodePage::cp852);
  return std::string(cut ? "…\"" : "\"") + shown + "\"" + (console.ends_with("\r\n") ? " and its line end" : "");
}

}  // namespace faults
