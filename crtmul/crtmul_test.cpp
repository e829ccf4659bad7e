// Whole runs of the dialogue, in-process on memory files: the solutions it
// prints are checked against the system typed, over many random systems and
// products.
#include "crtmul/crtmul.h"
#include "tests/support/in_memory_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace crtmul {
namespace {

using numbers::Wide;
using numbers::operator""_t;
constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();

using frame::testing::Outcome;

Outcome run_on(const std::string& typed) {
  return frame::testing::run_in_memory(crtmul::texts, dialogue, typed, "crtmul");
}

std::string text(numbers::Text t) { return std::string(t.console); }
// 128-bit values compared as their decimal text, which the test output shows.
std::string dec(Wide v) { return frame::testing::console_text(v); }

// The whole number that follows `label` in the console output.
Wide number_after(const std::string& console, const std::string& label) {
  std::size_t at = console.rfind(label);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no \"" << label << "\" in the output";
    return 0;
  }
  at += label.size();
  bool negative = at < console.size() && console[at] == '-';
  if (negative) ++at;
  Wide value = 0;
  for (; at < console.size() && console[at] >= '0' && console[at] <= '9'; ++at)
    value = value * 10 + (console[at] - '0');
  return negative ? -value : value;
}

struct Congruence {
  std::int64_t a, m;  // m as typed: its sign is dropped
};

std::string system_input(const std::vector<Congruence>& system) {
  std::string typed = "\nk\n" + std::to_string(system.size()) + "\n";
  for (Congruence c : system) typed += std::to_string(c.a) + "\n" + std::to_string(c.m) + "\n";
  return typed + "\n\n";  // no report file; the last pause
}

// Runs the system and checks the general solution x0 + k*M that it prints.
// Returns x0.
Wide check_solution(const std::vector<Congruence>& system) {
  Outcome o = run_on(system_input(system));
  EXPECT_EQ(o.exit_code, 0) << o.error;
  const std::string line = "   x  =  x0 + k*M  =  ";
  const Wide x0 = number_after(o.console, line);
  const Wide M = number_after(o.console, " + k*");
  Wide product = 1;
  for (Congruence c : system) product *= c.m < 0 ? -Wide{c.m} : Wide{c.m};
  EXPECT_EQ(dec(M), dec(product));
  EXPECT_TRUE(x0 >= 0 && x0 < M);
  for (Congruence c : system) {
    const Wide m = c.m < 0 ? -Wide{c.m} : Wide{c.m};
    EXPECT_EQ(dec((x0 - c.a) % m), "0") << "x0 = " << dec(x0) << " misses " << c.a << " mod " << dec(m);
  }
  return x0;
}

TEST(CongruenceSystem, KnownSolutions) {
  struct Case {
    std::vector<Congruence> system;
    Wide x0;
  };
  std::vector<Congruence> hundred_ones(100, Congruence{5, 1});
  // The fifteen primes up to 47, each with the largest residue: terms near
  // 10^36, far beyond 64 bits.
  std::vector<Congruence> fifteen_primes;
  Wide primorial = 1;
  for (std::int64_t p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47}) {
    fifteen_primes.push_back({max64, p});
    primorial *= p;
  }
  for (const Case& c :
       {Case{{{2, 3}, {3, 5}, {2, 7}}, 23}, Case{{{7, 5}}, 2}, Case{{{0, 1}, {3, 5}}, 3},
        Case{{{3, 3}, {5, 5}}, 0},  // raw sum 60
        Case{{{min64, 7}, {max64, -9}}, 34}, Case{hundred_ones, 0}, Case{fifteen_primes, Wide{max64} % primorial}})
    EXPECT_EQ(dec(check_solution(c.system)), dec(c.x0)) << c.system.size() << " congruences";
}

TEST(CongruenceSystem, PrintedSolutionSatisfiesEveryCongruenceOfRandomSystems) {
  std::mt19937_64 random(7131);
  std::uniform_int_distribution<std::int64_t> any(min64, max64);
  for (int run = 0; run < 300; ++run) {
    // Pairwise coprime moduli of mixed sizes, their product below 10^17.
    std::vector<Congruence> system;
    Wide product = 1;
    const int wanted = 1 + run % 8;
    for (int tries = 0; static_cast<int>(system.size()) < wanted && tries < 200; ++tries) {
      const std::int64_t bound = std::int64_t{1} << (1 + random() % 40);
      std::int64_t m = 1 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(bound));
      if (product * m >= Wide{100000000000000000}) continue;
      bool coprime = true;
      for (Congruence c : system) coprime = coprime && std::gcd(c.m, m) == 1;
      if (!coprime) continue;
      product *= m;
      std::int64_t a = run % 3 == 0 ? any(random) : any(random) % (3 * m);
      system.push_back({a, random() % 4 == 0 ? -m : m});
    }
    check_solution(system);
  }
}

// Runs a product and returns the value its product line shows.
Wide printed_product(std::int64_t U, std::int64_t V, const std::vector<std::int64_t>& moduli) {
  std::string typed =
      "\nn\n" + std::to_string(U) + "\n" + std::to_string(V) + "\n" + std::to_string(moduli.size()) + "\n";
  for (std::int64_t m : moduli) typed += std::to_string(m) + "\n";
  Outcome o = run_on(typed + "\n\n");
  EXPECT_EQ(o.exit_code, 0) << o.error;
  return number_after(o.console, text("  Tehát a szorzat értéke: U*V = "_t));
}

TEST(Product, PrintedProductEqualsUTimesVForRandomFactors) {
  std::mt19937_64 random(2011);
  for (int run = 0; run < 300; ++run) {
    // Factors of up to 8 digits, either sign, now and then zero.
    auto factor = [&] {
      std::int64_t f = static_cast<std::int64_t>(random() % (std::uint64_t{1} << (random() % 27)));
      if (random() % 10 == 0) f = 0;
      return random() % 2 ? -f : f;
    };
    const std::int64_t U = factor(), V = factor();
    const Wide uv = Wide{U} * V;
    const Wide magnitude = uv < 0 ? -uv : uv;
    // Coprime moduli below 10^6 until their product is well above |U*V|,
    // and below 10^17; a set that cannot get there is begun again.
    std::vector<std::int64_t> moduli;
    Wide M = 1;
    for (int tries = 0; M <= 2 * magnitude || moduli.empty(); ++tries) {
      if (tries == 1000) {
        moduli.clear();
        M = 1;
        tries = 0;
      }
      const Wide room = Wide{100000000000000000} / M;
      std::int64_t m =
          2 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(room < 1000000 ? room : 1000000));
      bool coprime = true;
      for (std::int64_t other : moduli) coprime = coprime && std::gcd(other, m) == 1;
      if (!coprime || M * m > Wide{100000000000000000}) continue;
      moduli.push_back(m);
      M *= m;
    }
    EXPECT_EQ(dec(printed_product(U, V, moduli)), dec(uv)) << U << " * " << V;
  }
}

TEST(Product, ExtremeFactors) {
  struct Case {
    std::int64_t U, V;
    std::vector<std::int64_t> moduli;
  };
  for (const Case& c :
       {Case{0, min64, {5}}, Case{max64, 0, {1}}, Case{-12, 34, {5, 7, 13}},
        Case{-999999000, -1000000000, {999999937, 1000000007}}, Case{999999000, -1000000000, {999999937, 1000000007}}})
    EXPECT_EQ(dec(printed_product(c.U, c.V, c.moduli)), dec(Wide{c.U} * c.V)) << c.U << " * " << c.V;
}

TEST(RepeatedQuestions, EndOfInputEndsTheRunInsteadOfAskingForever) {
  struct Case {
    const char* what;
    std::string typed;
    std::string console_ends;
  };
  const std::string count = text("Modulusok száma (max.100): "_t);
  for (const Case& c : {
           Case{"count", "\nk\n", count + count},
           Case{"count refused once", "\nk\n101\n", count + count},
           Case{"number pair", "\nn\n1000000000\n1000000000\n",
                text(" a számok várható szorzata túl nagy "_t) + "\r\n" + text(" egyik szám: U= "_t)},
           Case{"second number of the pair", "\nn\n1000000000\n1000000000\n7\n",
                text(" egyik szám: U=  másik szám: V= "_t)},
           Case{"data-entry pass after CTRL+Z", "\nk\n2\n\x1A", "\r\n\r\n 1.kongruencia: x = "},
           Case{"product's data-entry pass", "\nn\n20\n11\n3\n5\n6\n7\n", "\r\n\r\n 1. modulus: m[ 1] = "},
       }) {
    Outcome o = run_on(c.typed);
    EXPECT_EQ(o.exit_code, 1) << c.what;
    EXPECT_TRUE(o.console.ends_with(c.console_ends)) << c.what;
    EXPECT_TRUE(o.error.starts_with("Exception IOError in module crtmul at ")) << c.what;
    EXPECT_TRUE(o.error.ends_with(".\r\nRead beyond end of file.\r\n\r\n")) << c.what;
  }
}

TEST(Robustness, RandomAnswersAlwaysEndTheRun) {
  // Answers drawn from the values that the checks and the arithmetic find
  // hardest; every run must end, with the closing or an error report.
  const std::vector<std::string> pool = {"0",
                                         "1",
                                         "-1",
                                         "2",
                                         "3",
                                         "6",
                                         "-7",
                                         "100",
                                         "101",
                                         "1000000000",
                                         "999999937",
                                         "1000000000000000000",
                                         "999999900000000000",
                                         "-9223372036854775808",
                                         "9223372036854775807",
                                         "$FFFFFFFFFFFFFFFF",
                                         "k",
                                         "n"};
  // An answer that reaches the report question names a report file: the
  // runs take place in a folder of their own.
  const std::filesystem::path home = std::filesystem::current_path();
  const support::TempFolder folder("crtmul_random_answers");
  std::filesystem::current_path(folder.path());
  std::mt19937_64 random(852);
  for (int run = 0; run < 300; ++run) {
    std::string typed = "\n";
    typed += "kKnNx"[random() % 5];
    typed += "\n";
    const int answers = static_cast<int>(random() % 30);
    for (int i = 0; i < answers; ++i) typed += pool[random() % pool.size()] + "\n";
    Outcome o = run_on(typed);
    EXPECT_TRUE(o.exit_code == 0 || o.exit_code == 1) << typed;
    if (o.exit_code == 1) {
      EXPECT_TRUE(o.error.find("Read beyond end of file.") != std::string::npos ||
                  o.error.find("Invalid numeric input.") != std::string::npos)
          << o.error;
    }
  }
  std::filesystem::current_path(home);
}

}  // namespace
}  // namespace crtmul
