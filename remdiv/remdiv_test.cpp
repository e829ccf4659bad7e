// remdiv run whole, in-process, on generated input: the division must be
// right for every pair of polynomials, the console must not depend on the
// report file, and no input may crash or hang a run.
#include "remdiv/remdiv.h"
#include "tests/support/in_memory_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace remdiv {
namespace {

using numbers::operator""_t;

using frame::testing::Outcome;

Outcome run_remdiv(const std::string& typed) {
  return frame::testing::run_in_memory(remdiv::texts, dialogue, typed, "/usr/bin/remdiv");
}

using support::read_file;

// Each test runs in a fresh folder of its own, where a typed report name
// makes its file (names are at most 12 bytes).
class InFolder : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::current_path(folder_.path()); }
  void TearDown() override { std::filesystem::current_path(before_); }

 private:
  support::TempFolder folder_{"remdiv"};
  std::filesystem::path before_ = std::filesystem::current_path();
};

using Poly = std::vector<std::int64_t>;  // position i: coefficient of x^i

// The polynomial after `label` ("s(x) = ") on the first line holding it
// after `from`, in full form: terms such as "   1.000*x^2", " +   3.000*x",
// "  -4.000" or the integer 0. Every coefficient here is a whole number.
Poly parse_full_form(const std::string& text, const std::string& label, std::size_t from) {
  std::size_t at = text.find(label, from);
  EXPECT_NE(at, std::string::npos) << label;
  if (at == std::string::npos) return {};
  std::size_t begin = at + label.size();
  std::string line = text.substr(begin, text.find("\r\n", begin) - begin);
  Poly poly(61, 0);
  if (line == "0") return poly;
  std::size_t i = 0;
  auto skip = [&](char c) {
    while (i < line.size() && line[i] == c) ++i;
  };
  auto digits = [&] {
    std::size_t from = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    return line.substr(from, i - from);
  };
  while (i < line.size()) {
    skip(' ');
    if (i < line.size() && line[i] == '+') ++i;
    skip(' ');
    bool negative = i < line.size() && line[i] == '-';
    if (negative) ++i;
    std::string whole = digits();
    EXPECT_TRUE(!whole.empty() && i < line.size() && line[i] == '.') << "not a term at " << i << ": " << line;
    if (whole.empty() || i >= line.size()) return poly;
    ++i;
    EXPECT_EQ(digits().find_first_not_of('0'), std::string::npos) << "not a whole number: " << line;
    int power = 0;
    if (line.compare(i, 2, "*x") == 0) {
      i += 2;
      power = 1;
      if (i < line.size() && line[i] == '^') {
        ++i;
        power = std::stoi(digits());
      }
    }
    poly.at(static_cast<std::size_t>(power)) = (negative ? -1 : 1) * std::stoll(whole);
  }
  return poly;
}

int degree_of(const Poly& a) {
  for (int i = static_cast<int>(a.size()) - 1; i > 0; --i)
    if (a[static_cast<std::size_t>(i)] != 0) return i;
  return 0;
}

// The answers for a degree and its coefficients, highest first.
std::string typed_polynomial(const Poly& a, int typed_degree) {
  std::string t = std::to_string(typed_degree) + "\n";
  for (int i = typed_degree; i >= 0; --i) t += std::to_string(a[static_cast<std::size_t>(i)]) + "\n";
  return t;
}

// Dividends with whole coefficients (leading ones sometimes typed as 0, so
// that the degree is corrected) and divisors led by 1 or -1 keep every
// value of the division a whole number held exactly, so the results must
// satisfy p = q*s + r exactly, with the remainder's degree below the
// divisor's, on the console and in the report alike; and the console must be
// the same with and without the report file, but for the remark block.
using Division = InFolder;
TEST_F(Division, ResultsSatisfyTheIdentityOnBothChannels) {
  std::mt19937 gen(20110101);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  const std::string report = "rep.txt";
  const numbers::Text remark_block[] = {"Megjegyzés "_t, "  (ne hasznaljon ekezetes karaktereket) "_t,
                                        "  (javítás beíráskor csak a <- (Backspace) gombbal lehetséges) "_t};
  std::string remark_lines;
  for (numbers::Text line : remark_block) remark_lines += std::string(line.console) + "\r\n";
  remark_lines += "\r\n";
  const std::string after_name = std::string(" file neve / ENTER : "_t.console) + "\r\n";

  for (int round = 0; round < 150; ++round) {
    Poly p(61, 0), q(61, 0);
    int n = uniform(0, 14), m = uniform(1, 7);
    for (int i = 0; i <= n; ++i) p[static_cast<std::size_t>(i)] = uniform(-6, 6);
    int typed_n = n + (uniform(0, 3) == 0 ? uniform(1, 2) : 0);  // leading zeros typed
    for (int i = 0; i < m; ++i) q[static_cast<std::size_t>(i)] = uniform(-6, 6);
    q[static_cast<std::size_t>(m)] = uniform(0, 1) ? 1 : -1;
    std::string input = "\n";
    input += typed_polynomial(p, typed_n);
    input += typed_polynomial(q, m);
    SCOPED_TRACE(input);

    Outcome plain = run_remdiv(input + "\n\n");
    ASSERT_EQ(plain.exit_code, 0) << plain.error;
    Outcome with_report = run_remdiv(input + report + "\nproba\n\n");
    ASSERT_EQ(with_report.exit_code, 0) << with_report.error;

    std::string expected = plain.console;
    std::size_t name_end = expected.find(after_name);
    ASSERT_NE(name_end, std::string::npos);
    expected.insert(name_end + after_name.size(), remark_lines);
    EXPECT_EQ(with_report.console, expected);

    const numbers::Text heading = " A hányados :"_t;
    struct Channel {
      std::string text;
      std::string_view heading;
    };
    for (const Channel& out : {Channel{plain.console, heading.console}, Channel{read_file(report), heading.report}}) {
      std::size_t results = out.text.find(out.heading);
      ASSERT_NE(results, std::string::npos);
      Poly s = parse_full_form(out.text, " s(x) = ", results);
      Poly r = parse_full_form(out.text, " r(x) = ", results);
      int true_n = degree_of(p);
      if (true_n < m) {
        EXPECT_EQ(degree_of(s), 0);
        EXPECT_EQ(s[0], 0);
      } else {
        EXPECT_EQ(degree_of(s), true_n - m);
      }
      EXPECT_TRUE(degree_of(r) < m || (degree_of(r) == 0 && r[0] == 0));
      Poly sum = r;
      for (int i = 0; i <= m; ++i)
        for (int k = 0; k + i <= 60 && k <= 60 - m; ++k)
          sum[static_cast<std::size_t>(k + i)] += q[static_cast<std::size_t>(i)] * s[static_cast<std::size_t>(k)];
      EXPECT_EQ(sum, p);
    }
  }
}

// Any answers end the run with exit code 0 after the closing line, or with
// one of the error reports: no crash, no read or write outside the
// coefficient arrays (the sanitizer build watches), no endless repetition.
// The answers follow the dialogue's order, with degrees from -2 to 61,
// coefficients from 1e-400 to 1e400, a report file now and then, and the
// input cut short or spoilt by a bad token at random places.
using Robustness = InFolder;
TEST_F(Robustness, AnyAnswersEndTheRunCleanly) {
  std::mt19937 gen(852);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(gen)];
  };
  auto chance = [&](int one_in) { return std::uniform_int_distribution<int>(1, one_in)(gen) == 1; };
  const std::vector<std::string> degrees = {"-2", "-1", "0",  "0",  "1",  "1",  "2",  "3",
                                            "4",  "7",  "12", "61", "60", "+2", "3 9"};
  const std::vector<std::string> coefficients = {"0",     "0",     "1",      "-1",    "2",      "-3.5",  "0.1",
                                                 "1e-10", "9e-11", "-1e-12", "1e300", "-1e300", "2e-10", "1e-400",
                                                 "1e308", "1e30",  "-1e-30", ".5",    "5.",     "1.5e3"};
  const std::vector<std::string> bad = {"1e400", "1E5000", "1,5", "x", "-", "1e", "2147483648", "\x1a", "inf", "0x1p3"};
  const std::vector<std::string> messages = {"Invalid numeric input.", "Read beyond end of file.",
                                             "Floating point overflow."};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> answers = {""};
    auto polynomial = [&] {
      std::string d = pick(degrees);
      answers.push_back(d);
      if (d == "61") answers.push_back(d = (chance(2) ? "60" : "2"));
      int typed = std::stoi(d);
      for (int i = typed; i >= 0; --i) answers.push_back(chance(3) ? "0" : pick(coefficients));
    };
    polynomial();
    for (int attempts = std::uniform_int_distribution<int>(1, 3)(gen); attempts > 0; --attempts) polynomial();
    if (chance(3)) {
      answers.push_back("r.txt");
      answers.push_back("megjegyzes");
    } else {
      answers.push_back("");
    }
    answers.push_back("");
    if (chance(4)) answers[std::uniform_int_distribution<std::size_t>(1, answers.size() - 1)(gen)] = pick(bad);
    if (chance(4)) answers.resize(std::uniform_int_distribution<std::size_t>(1, answers.size())(gen));
    std::string input;
    for (const std::string& a : answers) input += a + "\n";
    SCOPED_TRACE(input);

    Outcome o = run_remdiv(input);
    if (o.exit_code == 0) {
      EXPECT_EQ(o.error, "");
      const std::string last = std::string(" Köszönöm a munkát! Nyomjon Enter -t ! "_t.console) + "\r\n";
      EXPECT_TRUE(o.console.ends_with(last));
      continue;
    }
    ASSERT_EQ(o.exit_code, 1);
    bool known = false;
    for (const std::string& message : messages) known |= o.error.find("\r\n" + message + "\r\n") != std::string::npos;
    EXPECT_TRUE(known) << o.error;
  }
}

}  // namespace
}  // namespace remdiv
