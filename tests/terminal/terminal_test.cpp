// The programs on a terminal, as a user runs them: every prompt must be on
// the screen before the program waits for its answer, and the last pause
// waits for Enter. The test types nothing until the prompt has arrived, so
// a prompt held back in a buffer makes the wait time out; a piped run shows
// neither fault, its bytes are the same.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generated/program_list.h"
#include "generated/program_paths.h"
#include "tests/support/code_pages.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal.h"
#include "tests/transcript_harness/fixture.h"

namespace {

namespace fs = std::filesystem;
using support::cp852;

// What must be on the screen (UTF-8), then what is typed (the terminal turns
// the CR of Enter into LF). The run ends with the closing line, shown once
// the last step is done.
struct Step {
  std::string shown, typed;
};

struct Case {
  std::string name;     // of the case: the program, and its mode where it has two
  std::string program;  // of the PROGRAMS list
  std::vector<Step> steps;
  std::string report = "";  // the report file the run makes; "": none
};

fs::path executable_of(std::string_view program) {
  for (const project::ProgramPath& built : project::program_paths)
    if (built.name == program) return built.executable;
  throw std::invalid_argument("no program " + std::string(program) + " in the build");
}

const std::string enter_pause = " Nyomjon Enter -t ! ";
// The end of the short report question's hint, after which the name is read.
const std::string name_hint = "(Backspace) gombbal lehetséges) ";

std::vector<Case> cases() {
  return {
      {"sqmult",
       "sqmult",
       {{enter_pause, "\r"},
        {"u := ", "5\r"},
        {"k := ", "13\r"},
        {"m (<2*10^9) := ", "7\r"},
        {name_hint, "\r"},
        {"5^13 = 5 (mod 7) ", ""}}},
      {"remdiv",
       "remdiv",
       {{enter_pause, "\r"},
        {" Adja meg az osztandó [p(x)] fokszámát (>_0): ", "3\r"},
        {"  x^3  együtthatója : ", "1\r"},
        {"  x^2  együtthatója : ", "-2\r"},
        {"  x    együtthatója : ", "0\r"},
        {"   a konstans tag   : ", "-4\r"},
        {" Osztó [q(x)] fokszáma (>_0): ", "1\r"},
        {"  x    együtthatója : ", "1\r"},
        {"   a konstans tag   : ", "-3\r"},
        {" file neve / ENTER : ", "\r"},
        {" r(x) =  +   5.000", ""}}},
      {"gcdeq",
       "gcdeq",
       {{enter_pause, "\r"},
        {" d = Diofantikus egyenlet  ", "d\r"},
        {"A : ", "240\r"},
        {"B : ", "46\r"},
        {"C : ", "6\r"},
        {" (v/k) ", "v\r"},
        {name_hint, "\r"},
        {" y = y0-k*a/d = 141 -k*120  (k egész)", ""}}},
      {"crtmul_congruences",
       "crtmul",
       {{enter_pause, "\r"},
        {" vagy Nagy számok szorzása (N) ", "k\r"},
        {"Modulusok száma (max.100): ", "2\r"},
        {" 1.kongruencia: x = ", "2\r"},
        {"(mod ", "3\r"},
        {" 2.kongruencia: x = ", "3\r"},
        {"(mod ", "5\r"},
        {name_hint, "\r"},
        {"   x  =  x0 + k*M  =  8 + k*15   (k egész)", ""}}},
      {"crtmul_product",
       "crtmul",
       {{enter_pause, "\r"},
        {" vagy Nagy számok szorzása (N) ", "n\r"},
        {" egyik szám: U= ", "12\r"},
        {" másik szám: V= ", "34\r"},
        {"Modulusok száma (max.100): ", "3\r"},
        {" 1. modulus: m[ 1] = ", "5\r"},
        {" 2. modulus: m[ 2] = ", "7\r"},
        {" 3. modulus: m[ 3] = ", "13\r"},
        {name_hint, "\r"},
        {"  Tehát a szorzat értéke: U*V = 408", ""}}},
      {"trialdiv",
       "trialdiv",
       {{enter_pause, "\r"},
        {" Adja meg a számot (<10^18) ", "12\r"},
        {name_hint, "rep.txt\r"},
        {"Megjegyzés: ", "proba\r"},
        {" n = 2^2 * 3", ""}},
       "rep.txt"},
  };
}

std::string case_name(const testing::TestParamInfo<Case>& info) { return info.param.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class OnATerminal : public testing::TestWithParam<Case> {};
INSTANTIATE_TEST_SUITE_P(EveryProgram, OnATerminal, testing::ValuesIn(cases()), case_name);

TEST_P(OnATerminal, EachPromptShowsBeforeItsAnswerIsReadAndTheLastPauseWaits) {
  const Case& c = GetParam();
  support::TempFolder folder("terminal");
  const fs::path executable = executable_of(c.program);
  support::Terminal terminal({.executable = executable, .argv = {executable.filename()}, .folder = folder.path()});
  ASSERT_TRUE(terminal.started());
  auto shown = [&] {
    return "the terminal shows (as fixture text):\n" +
           transcript::fixture_body(terminal.shown(), transcript::CodePage::cp852);
  };
  std::vector<Step> steps = c.steps;
  steps.push_back({" Köszönöm a munkát! Nyomjon Enter -t ! ", ""});
  for (const Step& step : steps) {
    ASSERT_TRUE(terminal.wait_for(cp852(step.shown))) << "\"" << step.shown << "\" did not arrive; " << shown();
    terminal.type(cp852(step.typed));
  }
  ASSERT_TRUE(terminal.waits_for_input())
      << "the program ended without waiting for Enter after its closing line; " << shown();
  terminal.type("\r");
  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << "the program did not end after the last Enter";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.path())) files.push_back(entry.path().filename());
  EXPECT_EQ(files, c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report});
}

// Each program of the build is run here: a new one needs its case above.
TEST(OnATerminal, EveryProgramHasItsCase) {
  const std::vector<Case> all = cases();
  for (std::string_view program : project::programs)
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const Case& c) { return c.program == program; }))
        << program << " has no case in tests/terminal/terminal_test.cpp";
}

}  // namespace
