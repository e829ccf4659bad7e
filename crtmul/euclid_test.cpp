#include "euclid.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>

namespace crtmul {
namespace {

using frame::Wide;
using frame::operator""_t;
constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();

// A run whose console goes to a memory file, for calling the routines.
struct ConsoleRun {
  int in = memfd_create("in", 0), out = memfd_create("out", 0), err = memfd_create("err", 0);
  frame::Run run{frame::crtmul_texts, "crtmul", frame::Descriptors{in, out, err}};
  ~ConsoleRun() {
    ::close(in);
    ::close(out);
    ::close(err);
  }
};

TEST(Gcd, LastNonZeroRemainderLargerOperandFirst) {
  struct Case {
    std::int64_t a, b, gcd;
  };
  ConsoleRun r;
  for (Case c : {Case{12, 18, 6}, Case{18, 12, 6}, Case{7, 0, 7}, Case{0, 7, 7}, Case{1, 1000000000000000000, 1},
                 Case{0, 0, 0}, Case{5, 5, 5},
                 // The one negative modulus that the sign change leaves.
                 Case{min64, 2, 2}, Case{min64, 5, -1}, Case{min64, 3, 1}, Case{min64, 0, min64},
                 // 90 division steps, the most that 64-bit operands need.
                 Case{7540113804746346429, 4660046610375530309, 1}})
    EXPECT_EQ(gcd(r.run, c.a, c.b), c.gcd) << c.a << ", " << c.b;
}

TEST(LinearEquation, BackSubstitutionThroughTheQuotients) {
  struct Case {
    std::int64_t a, b, w, x, y;
  };
  ConsoleRun r;
  for (Case c : {Case{2, -3, 1, -1, -1},   // g = -1 after three division steps
                 Case{1, -5, 1, 1, 0},     // r_1 divides r_0 after one step
                 Case{0, -1, 1, 0, -1},    // the auxiliary congruence of a modulus 1
                 Case{3, 7, 1, -2, 1},     // exchanged operands get their own coefficients back
                 Case{4, 6, 10, -5, 5},    // w a multiple of the gcd 2
                 Case{9, 0, 18, 2, 0}}) {  // b = 0: g = a
    Solution s = linear_equation(r.run, c.a, c.b, c.w);
    EXPECT_EQ(s.x, c.x) << c.a << ", " << c.b << ", " << c.w;
    EXPECT_EQ(s.y, c.y) << c.a << ", " << c.b << ", " << c.w;
  }
}

TEST(LinearEquation, SolvesEveryEquationWhoseRightSideIsTheGcd) {
  std::mt19937_64 random(20110101);
  std::uniform_int_distribution<std::int64_t> any(min64 + 1, std::numeric_limits<std::int64_t>::max());
  std::uniform_int_distribution<std::int64_t> modulus(1, 1000000000000000000);
  ConsoleRun r;
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t a = i % 2 ? any(random) : any(random) % 100000, b = any(random);
    const std::int64_t g = gcd(r.run, a, b);
    if (g != 0) {
      EXPECT_EQ(a % g, 0) << a << ", " << b;
      EXPECT_EQ(b % g, 0) << a << ", " << b;
    }
    Solution s = linear_equation(r.run, a, b, g);
    EXPECT_TRUE(Wide{a} * s.x + Wide{b} * s.y == g) << a << ", " << b << ": " << s.x << ", " << s.y;

    // The auxiliary congruence c*y = 1 (mod m), as the solution calls it.
    const std::int64_t m = modulus(random), c = any(random) % m;
    if (gcd(r.run, c, m) != 1) continue;
    Solution t = linear_equation(r.run, c < 0 ? c + m : c, -m, 1);
    EXPECT_TRUE(Wide{c < 0 ? c + m : c} * t.x - Wide{m} * t.y == 1) << c << " mod " << m;
  }
}

// The run's report file, for the routine below.
std::string report_path;

void report_then_unsolvable_equation(frame::Run& run) {
  run.report.create(report_path);
  for (int i = 0; i < 10; ++i) say(run.report, "a line of the report"_t);
  say(run.console, "before"_t);
  linear_equation(run, 2, 4, 1);
  say(run.console, "never"_t);
}

TEST(LinearEquation, NoSolutionEndsTheRunAtOnceLeavingTheReportUnclosed) {
  report_path =
      (std::filesystem::temp_directory_path() / ("crtmul_immediate_end_" + std::to_string(::getpid()))).string();
  int in = memfd_create("in", 0), out = memfd_create("out", 0), err = memfd_create("err", 0);
  int code = frame::run_program(frame::crtmul_texts, report_then_unsolvable_equation, "crtmul",
                                frame::Descriptors{in, out, err});
  EXPECT_EQ(code, 0);
  std::string console(256, '\0');
  console.resize(static_cast<std::size_t>(::pread(out, console.data(), console.size(), 0)));
  EXPECT_EQ(console, "before\r\n t\xA3l sok l\x82p\x82s\r\n");
  EXPECT_EQ(::lseek(err, 0, SEEK_END), 0);
  ::close(in);
  ::close(out);
  ::close(err);
  // 220 bytes were written: only the first whole block of 128 is in the file.
  EXPECT_EQ(std::filesystem::file_size(report_path), 128u);
  std::filesystem::remove(report_path);
}

}  // namespace
}  // namespace crtmul
