// The console and the report in step. A line that goes to both channels
// goes to the console first and then to the report, and a table or a
// series of steps goes so line by line; only a block that stands whole on
// the console before the report gets it goes as one. The report leaves in
// 128-byte blocks, so that order decides where a run stops when the
// report's disk fills, and what the report keeps when the console fails.
//
// Each case is one run with a fault: a disk that takes a few bytes (the
// block that crosses it fails; a block that only partly fits is written in
// part, "Disk full"), or a console that takes 4096 bytes and then fails
// (EPIPE). Where the run must stop is worked out by hand from the order of
// the lines: which report line holds the byte that fills the failing block,
// and which console line stands just before it. The bytes of the lines
// themselves are those of the same run without a fault, which the
// transcripts pin.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/faults/child.h"
#include "tests/faults/programs.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* program;
  const char* what;
  std::string typed;  // the whole run; the report is r.txt
  // The report's disk in bytes; 0: the console fails after 4096 bytes.
  std::uint64_t disk;
  // The console's last text (UTF-8), the first time it stands after the
  // report question; for a failing console, its first 4096 bytes instead.
  std::string console_ends_with;
  std::size_t report_keeps;  // bytes
  const char* message;
};

constexpr std::size_t console_holds = 4096;

std::string lines(std::initializer_list<std::string> typed) {
  std::string text;
  for (const std::string& line : typed) text += line + "\n";
  return text;
}

// remdiv: x^30 + 2x^29 + ... + 31 divided by x - 1, thirty steps.
std::string thirty_steps() {
  std::string typed = "\n30\n";
  for (int c = 1; c <= 31; ++c) typed += std::to_string(c) + "\n";
  return typed + lines({"1", "1", "-1", "r.txt", "megj", ""});
}

// crtmul: x = i (mod the i-th prime), i = 1..15; or, in the product mode,
// 700000000 * 700000000 through the same fifteen primes.
const char* const primes[] = {"2", "3", "5", "7", "11", "13", "17", "19", "23", "29", "31", "37", "41", "43", "47"};
std::string fifteen_congruences() {
  std::string typed = "\nk\n15\n";
  for (int i = 0; i < 15; ++i) typed += std::to_string(i + 1) + "\n" + primes[i] + "\n";
  return typed + lines({"r.txt", "megj", ""});
}
std::string product_through_fifteen_primes() {
  std::string typed = "\nn\n700000000\n700000000\n15\n";
  for (const char* p : primes) typed += std::string(p) + "\n";
  return typed + lines({"r.txt", "megj", ""});
}

const std::string sqmult_squares = "\r\n3\r\n9223372036854775807\r\n1000\r\nr.txt\r\n\r\n\r\n";
const std::string sqmult_wide = lines({"", "3", "4611686018427387903", "2000000000", "r.txt", "m", ""});
const std::string remdiv_degree_larger = lines({"", "0", "2", "1", "1", "1", "r.txt", "", ""});
const std::string gcdeq_fibonacci = lines({"", "e", "679891637638612258", "420196140727489673", "r.txt", "megj", ""});
const std::string gcdeq_chain =
    lines({"", "d", "679891637638612258", "420196140727489673", "1", "v", "r.txt", "megj", ""});
const std::string trialdiv_360 = lines({"", "360", "r.txt", "megj", ""});
const std::string trialdiv_prime = lines({"", "1000003", "r.txt", "megj", ""});

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      // The report's square lines u[0] .. start at byte 576, 46 bytes each:
      // u[12] (1128 .. 1174) fills the ninth block, just after its console
      // copy.
      {"sqmult", "disk full inside the squares", sqmult_squares, 1024,
       " u[12] = u^(2^12) =       321     (mod 1000)\r\n", 1024, "I/O error 27"},
      {"sqmult", "disk one byte past a block", sqmult_squares, 1025, " u[12] = u^(2^12) =       321     (mod 1000)\r\n",
       1025, "Disk full"},
      // The report's running product (3556 ..) comes after the console's
      // whole running product, and before the console's result line.
      {"sqmult", "disk full inside the running product", sqmult_squares, 3968, " = 27*81\r\n = 187\r\n", 3968,
       "I/O error 27"},
      // The header goes out after the remark and sqmult's empty line.
      {"sqmult", "disk too small for the header", sqmult_squares, 100, "Megjegyzés: \r\n", 100, "Disk full"},
      // Console byte 4224 ends the 33rd block, in u[61]'s line; the report
      // has the lines up to u[60] (.. 3785): 29 whole blocks.
      {"sqmult", "console fails in the squares", sqmult_wide, 0, "", 3712, "I/O error 32"},

      // The notice (report bytes 635 .. 688) fills the fifth block; its two
      // console lines stand before it.
      {"remdiv", "disk full at the degree notice", remdiv_degree_larger, 512,
       " Osztó fokszáma nagyobb mint az osztandó fokszáma. \r\n"
       " ################################################# \r\n",
       512, "I/O error 27"},
      // The third step's report line (2256 .. 2790) fills the 19th block.
      {"remdiv", "disk full inside the steps", thirty_steps(), 2304, ": q(x) =    6.000*x^27 = s[27]\r\n", 2304,
       "I/O error 27"},
      {"remdiv", "disk one byte past a block", remdiv_degree_larger, 513,
       " ################################################# \r\n", 513, "Disk full"},
      // The report's results (10822 ..) come after the console's whole
      // results block.
      {"remdiv", "disk full inside the results", thirty_steps(), 10880, " A maradék :\r\n r(x) =  + 496.000\r\n\r\n",
       10880, "I/O error 27"},
      {"remdiv", "disk too small for the header", thirty_steps(), 100,
       "  (javítás beíráskor csak a <- (Backspace) gombbal lehetséges) \r\n\r\n", 100, "Disk full"},
      // Console byte 4224 is in the fourth step's line; the report has the
      // first three (.. 2790): 21 whole blocks.
      {"remdiv", "console fails in the steps", thirty_steps(), 0, "", 2688, "I/O error 32"},

      // Each division line goes to both channels, then its columns do. The
      // seventh block ends at report byte 895, the first of the fourth
      // line: the console has that line's division, still open.
      {"gcdeq", "disk full at a division", gcdeq_fibonacci, 768,
       "<160500643816367088> = <99194853094755497> *         1 + <61305790721611591>", 768, "I/O error 27"},
      {"gcdeq", "disk one byte past a block", gcdeq_fibonacci, 769,
       "<160500643816367088> = <99194853094755497> *         1 + <61305790721611591>", 769, "Disk full"},
      // The back-substitution: report bytes 7128 .. 7184 hold the chain line
      // that fills the 56th block.
      {"gcdeq", "disk full inside the back-substitution", gcdeq_chain, 7040,
       " =        89 * <      377> + (     -144) * <      233> \r\n", 7040, "I/O error 27"},
      {"gcdeq", "disk too small for the header", gcdeq_fibonacci, 100, "Megjegyzés: ", 100, "Disk full"},
      // Console byte 4224 is in step 28's columns; the report has that
      // step's division (.. 3770): 29 whole blocks.
      {"gcdeq", "console fails in the table", gcdeq_fibonacci, 0, "", 3712, "I/O error 32"},

      // The auxiliary congruence of m4 (report 1479 .. 1564), its two lines
      // on the console first.
      {"crtmul", "disk full inside the auxiliary congruences", fifteen_congruences(), 1408,
       "      4*y4=1 (mod 7)  =>  y4 = 2\r\n", 1408, "I/O error 27"},
      {"crtmul", "disk one byte past a block", fifteen_congruences(), 1409, "      4*y4=1 (mod 7)  =>  y4 = 2\r\n",
       1409, "Disk full"},
      // The residues of the product, row by row: a9's report row (1010 ..
      // 1042) fills the eighth block.
      {"crtmul", "disk full inside the residues", product_through_fifteen_primes(), 896,
       "a 9 = U*V = 14*14 = 12 (mod 23)\r\n", 896, "I/O error 27"},
      {"crtmul", "disk too small for the header", fifteen_congruences(), 100, "Megjegyzés: ", 100, "Disk full"},
      // Console byte 4224 is in the console's particular solution, which
      // comes before the report's; the report has the auxiliary congruences
      // (.. 3099): 24 whole blocks.
      {"crtmul", "console fails in the solution", fifteen_congruences(), 0, "", 3072, "I/O error 32"},

      // The heading goes to both channels before the result does: the
      // heading's first report byte (639) fills the fifth block.
      {"trialdiv", "disk full at the result heading", trialdiv_360, 512, " A végeredmény: \r\n\r\n", 512,
       "I/O error 27"},
      {"trialdiv", "disk one byte past a block", trialdiv_360, 513, " A végeredmény: \r\n\r\n", 513, "Disk full"},
      {"trialdiv", "disk too small for the header", trialdiv_360, 100, "Megjegyzés: ", 100, "Disk full"},
      // The trace is the console's alone; the report has the bound's lines
      // (.. 643): 5 whole blocks.
      {"trialdiv", "console fails in the trace", trialdiv_prime, 0, "", 640, "I/O error 32"},
  };
  return all;
}

struct Outcome {
  Ended ended;
  std::string report;
};

Outcome run(const Program& p, const Case& c, bool with_fault) {
  TempFolder temp("in-step");
  const fs::path folder = temp.path() / "run";
  fs::create_directory(folder);
  Fd input = memory_input(c.typed);
  Launch launch = p.launch(folder, temp.path(), input.get());
  launch.output = Output::pipe;
  if (with_fault && c.disk > 0) launch.disk_bytes = c.disk;
  if (with_fault && c.disk == 0) launch.console_holds = console_holds;
  Outcome outcome{run_child(launch), read_file(folder / "r.txt")};
  return outcome;
}

// A failing case names itself.
void PrintTo(const Case& c, std::ostream* out) { *out << c.program << ", " << c.what; }

class InStep : public testing::TestWithParam<Case> {};

std::string case_name(const testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.program) + "_" + info.param.what;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}
INSTANTIATE_TEST_SUITE_P(Faults, InStep, testing::ValuesIn(cases()), case_name);

TEST_P(InStep, RunStopsWhereItsLinesSay) {
  const Case& c = GetParam();
  const Program& p = program(c.program);
  const Outcome whole = run(p, c, false);
  ASSERT_TRUE(whole.ended.exited(0)) << whole.ended.how() << "\n" << whole.ended.error;
  ASSERT_GT(whole.report.size(), c.report_keeps);

  std::string console;
  if (c.disk == 0) {
    ASSERT_GT(whole.ended.console.size(), console_holds);
    console = whole.ended.console.substr(0, console_holds);
  } else {
    const std::size_t question = whole.ended.console.find(p.before_create);
    const std::size_t at = whole.ended.console.find(cp852(c.console_ends_with), question);
    ASSERT_NE(at, std::string::npos) << "no \"" << c.console_ends_with << "\" in the run without a fault";
    console = whole.ended.console.substr(0, at + cp852(c.console_ends_with).size());
  }

  const Outcome faulty = run(p, c, true);
  EXPECT_TRUE(faulty.ended.exited(1)) << faulty.ended.how();
  auto error = parse_error_report(faulty.ended.error, p.name);
  ASSERT_TRUE(error) << "no well-formed error report: " << faulty.ended.error;
  EXPECT_EQ(error->kind, "IOError");
  EXPECT_EQ(error->message, c.message);
  EXPECT_EQ(faulty.ended.console.size(), console.size())
      << "the console ends with " << last_line(faulty.ended.console) << ", expected " << last_line(console);
  EXPECT_TRUE(faulty.ended.console == console) << "the console departs from the run without a fault";
  EXPECT_EQ(faulty.report.size(), c.report_keeps);
  EXPECT_TRUE(faulty.report == whole.report.substr(0, c.report_keeps))
      << "the report departs from the run without a fault";
}

}  // namespace
}  // namespace faults
