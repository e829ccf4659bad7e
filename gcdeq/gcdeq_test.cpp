// Properties of whole gcdeq runs, driven in-process on typed input and
// checked on the numbers of the console lines: every division step and
// coefficient of the Euclid mode, and for the equation Ax+By=C the
// particular and general solutions of both ways, over random equations up to
// 10^18 and the 64-bit extremes.
#include "gcdeq/gcdeq.h"
#include "gcdeq/test_arithmetic.h"
#include "tests/support/in_memory_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gcdeq::testing::decimal;
using gcdeq::testing::gcd64;
using gcdeq::testing::magnitude64;
using gcdeq::testing::solves;
using numbers::Wide;
using std::int64_t;

constexpr int64_t min64 = std::numeric_limits<int64_t>::min();
constexpr int64_t max64 = std::numeric_limits<int64_t>::max();

// The console lines of one run on the typed lines (no report file).
std::vector<std::string> console_of(const std::vector<std::string>& typed) {
  std::string input;
  for (const std::string& line : typed) input += line + "\n";
  auto [code, console, error] = frame::testing::run_in_memory(gcdeq::texts, gcdeq::dialogue, input, "gcdeq");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(error, "");
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = console.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(console.substr(start, end - start));
  return lines;
}

// The whole numbers of a line in order, with their signs; digits that
// follow a letter belong to a name (x0, y0) and are skipped.
std::vector<Wide> numbers_in(const std::string& line) {
  std::vector<Wide> found;
  for (std::size_t i = 0; i < line.size(); ++i) {
    auto digit = [&](std::size_t k) { return k < line.size() && std::isdigit(static_cast<unsigned char>(line[k])); };
    if (!digit(i) && !(line[i] == '-' && digit(i + 1))) continue;
    if (i > 0 && std::isalpha(static_cast<unsigned char>(line[i - 1]))) {
      while (digit(i + 1)) ++i;
      continue;
    }
    bool negative = line[i] == '-';
    if (negative) ++i;
    Wide v = 0;
    for (; digit(i); ++i) v = v * 10 + (line[i] - '0');
    found.push_back(negative ? -v : v);
    --i;
  }
  return found;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Euclid mode: every division line is a true division step whose
// coefficients give its remainder, the operands come larger first, and the
// result is the gcd.
void check_euclid(int64_t a, int64_t b) {
  SCOPED_TRACE("a=" + decimal(a) + " b=" + decimal(b));
  std::vector<std::string> lines = console_of({"", "e", decimal(a), decimal(b), "", ""});
  Wide R1 = std::max(magnitude64(a), magnitude64(b)), R2 = std::min(magnitude64(a), magnitude64(b));
  Wide expected_dividend = R1, expected_divisor = R2;
  int steps = 0;
  bool result_seen = false;
  for (const std::string& line : lines) {
    if (starts_with(line, "<")) {
      std::vector<Wide> n = numbers_in(line);  // dividend divisor q r  j kszi  j zeta
      ASSERT_EQ(n.size(), 8u) << line;
      ++steps;
      EXPECT_EQ(n[0], expected_dividend) << line;
      EXPECT_EQ(n[1], expected_divisor) << line;
      EXPECT_EQ(n[0], n[1] * n[2] + n[3]) << line;
      EXPECT_TRUE(0 <= n[3] && n[3] < n[1]) << line;
      EXPECT_EQ(n[4], steps) << line;
      EXPECT_EQ(n[5] * R1 + n[7] * R2, n[3]) << line;
      expected_dividend = n[1];
      expected_divisor = n[3];
    } else if (starts_with(line, " lnko(") && !starts_with(line, " lnko(a,b)")) {
      result_seen = true;
      EXPECT_EQ(line,
                " lnko(" + decimal(R1) + "," + decimal(R2) + ") = " + decimal(gcd64(magnitude64(a), magnitude64(b))));
    }
  }
  EXPECT_TRUE(result_seen);
  EXPECT_EQ(expected_divisor, 0);
  EXPECT_LE(steps, 92);
}

// What one way of the equation prints: the numbers of its solution lines.
struct Solution {
  bool solvable = false;
  Wide d = 0, cA = 0, cB = 0, x0 = 0, y0 = 0, sx = 0, sy = 0;
  std::vector<std::vector<Wide>> chain, substitution;  // back-substitution lines
};

Solution solve(int64_t A, int64_t B, int64_t C, const char* way) {
  Solution s;
  std::vector<std::string> lines = console_of({"", "d", decimal(A), decimal(B), decimal(C), way, "", ""});
  for (const std::string& line : lines) {
    std::vector<Wide> n = numbers_in(line);
    if (starts_with(line, " lnko(") && n.size() == 3) s.d = n[2];
    if (starts_with(line, " = ")) s.chain.push_back(n);
    if (starts_with(line, " == ")) s.substitution.push_back(n);
    if (starts_with(line, " x0 = ") && n.size() == 2) s.cA = n[0], s.x0 = n[1];
    if (starts_with(line, " y0 = ") && n.size() == 2) s.cB = n[0], s.y0 = n[1];
    if (starts_with(line, " x = x0+k*b/d = ") && n.size() == 2) {
      s.solvable = true;
      EXPECT_EQ(n[0], s.x0) << line;
      s.sx = n[1];
    }
    if (starts_with(line, " y = y0-k*a/d = ") && n.size() == 2) {
      EXPECT_EQ(n[0], s.y0) << line;
      s.sy = n[1];
    }
  }
  return s;
}

// Both ways give the same solution; it solves the equation, and so does the
// general solution for every k tried; each line of the back-substitution
// states a true equation for d.
void check_equation(int64_t A, int64_t B, int64_t C) {
  SCOPED_TRACE("A=" + decimal(A) + " B=" + decimal(B) + " C=" + decimal(C));
  Solution direct = solve(A, B, C, "k"), back = solve(A, B, C, "v");
  std::uint64_t g = gcd64(magnitude64(A), magnitude64(B));
  ASSERT_NE(g, 0u);
  EXPECT_EQ(direct.d, Wide(g));
  EXPECT_EQ(back.d, Wide(g));
  bool divisible = static_cast<Wide>(C) % Wide(g) == 0;
  ASSERT_EQ(direct.solvable, divisible);
  ASSERT_EQ(back.solvable, divisible);
  if (!divisible) return;

  EXPECT_EQ(back.cA, direct.cA);
  EXPECT_EQ(back.cB, direct.cB);
  EXPECT_EQ(back.x0, direct.x0);
  EXPECT_EQ(back.y0, direct.y0);
  EXPECT_EQ(back.sx, direct.sx);
  EXPECT_EQ(back.sy, direct.sy);

  // d = cA*A + cB*B for the equation as normalised (C >= 0).
  Wide sign = C < 0 ? -1 : 1;
  EXPECT_EQ(direct.cA * (sign * A) + direct.cB * (sign * B), Wide(g));
  EXPECT_TRUE(solves(A, B, C, direct.x0, direct.y0));
  if (A != 0) {
    EXPECT_FALSE(solves(A, B, C, direct.x0 + 1, direct.y0));
  }
  for (Wide k : {-3, -1, 1, 2, 1000})
    EXPECT_TRUE(solves(A, B, C, direct.x0 + k * direct.sx, direct.y0 - k * direct.sy)) << "k=" << decimal(k);
  // The steps are the smallest ones: B/d and A/d up to their signs.
  EXPECT_EQ(direct.sx < 0 ? -direct.sx : direct.sx, Wide(magnitude64(B) / g));
  EXPECT_EQ(direct.sy < 0 ? -direct.sy : direct.sy, Wide(magnitude64(A) / g));

  ASSERT_FALSE(back.chain.empty());
  for (const std::vector<Wide>& n : back.chain) {  // u * <r> + v * <s>
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0] * n[1] + n[2] * n[3], Wide(g));
  }
  for (const std::vector<Wide>& n : back.substitution) {  // u * <r> + v * ( <p> - q * <r> )
    ASSERT_EQ(n.size(), 6u);
    EXPECT_EQ(n[1], n[5]);
    EXPECT_EQ(n[0] * n[1] + n[2] * (n[3] - n[4] * n[5]), Wide(g));
  }
  EXPECT_EQ(back.substitution.size() + 1, back.chain.size());
}

TEST(EuclidMode, StepsCoefficientsAndGcdAtTheExtremes) {
  const int64_t cases[][2] = {
      {240, 46},      {46, -240},
      {5, 5},         {1, max64},
      {min64, 6},     {min64, min64},
      {min64, max64}, {max64, max64 - 1},
      {min64, 1},     {679891637638612258, 420196140727489673},
      {-1, min64},    {3000000000, 9000000000},
  };
  for (const auto& c : cases) check_euclid(c[0], c[1]);
}

TEST(Equation, BothWaysAgreeAndSolveTheExtremes) {
  const int64_t cases[][3] = {
      {240, 46, 6},
      {-240, -46, -6},
      {-3, -7, 1},
      {-3, 7, 1},
      {3, -7, 1},
      {0, 5, 10},
      {5, 0, -10},
      {0, min64, min64},
      {min64, 0, 0},
      {7, 3, 1},
      {5, 5, 10},
      {240, 46, 0},
      {4, 6, 7},
      {679891637638612258, 420196140727489673, 1000000000000000000},
      {-679891637638612258, 420196140727489673, -1000000000000000000},
      {min64, min64, min64},
      {min64, max64, min64},
      {min64, max64, max64},
      {max64, max64 - 1, min64},
      {min64, 3, min64 + 1},
      {1, min64, max64},
      {-1, -1, min64},
      {min64, -2, 6},
  };
  for (const auto& c : cases) check_equation(c[0], c[1], c[2]);
}

// Random equations: magnitudes from one digit to 10^18 and the 64-bit
// limits, random signs, and C mostly a multiple of the gcd.
TEST(Equation, BothWaysAgreeAndSolveRandomEquations) {
  std::mt19937_64 random(20100101);
  auto pick = [&]() -> int64_t {
    std::uint64_t limits[] = {9, 999, 99999999, 999999999999, 1000000000000000000, static_cast<std::uint64_t>(max64)};
    std::uint64_t limit = limits[random() % 6];
    int64_t v = static_cast<int64_t>(random() % (limit + 1));
    if (random() % 16 == 0) return random() % 2 ? min64 : max64;
    return random() % 2 ? -v : v;
  };
  for (int n = 0; n < 300; ++n) {
    int64_t A = pick(), B = pick();
    if (A == 0 && B == 0) continue;
    std::uint64_t g = gcd64(magnitude64(A), magnitude64(B));
    int64_t C = pick();
    if (random() % 8 != 0) {  // a multiple of g that fits in 64 bits
      Wide multiple = Wide(C) / Wide(g) * Wide(g);
      C = static_cast<int64_t>(multiple);
    }
    check_equation(A, B, C);
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
