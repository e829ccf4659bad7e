/*
 * Checks the frame texts of five programs against a table of expected box sizes, line widths and
 * credit year. One loop takes each program in turn, so a failure names the program it came from.
 */
#include "program_texts.h"

#include <gtest/gtest.h>

#include <string_view>

namespace frame {
namespace {

TEST(ProgramTexts, BoxesHaveTheirWidthsAndLines) {
  struct Expect {
    const ProgramTexts* texts;
    std::size_t console_lines, report_width;
    const char* credit_year;
  };
  for (Expect e :
       {Expect{&sqmult_texts, 7, 60, "2011"}, Expect{&remdiv_texts, 7, 61, "2011"}, Expect{&gcdeq_texts, 7, 60, "2010"},
        Expect{&crtmul_texts, 6, 60, "2011"}, Expect{&trialdiv_texts, 7, 65, "2011"}}) {
    const ProgramTexts& t = *e.texts;
    EXPECT_EQ(t.console_box.size(), e.console_lines) << t.name;
    EXPECT_EQ(t.report_box.size(), 7u) << t.name;
    bool credited = false;
    for (Text line : t.console_box) {
      // One byte per character in code page 852; gcdeq's fourth line is empty.
      if (!line.console.empty()) {
        EXPECT_EQ(line.console.size(), 65u) << t.name << ": " << line.report;
      }
      // The year may stand on any console line; one hit is enough for the program.
      if (line.console.find(e.credit_year) != std::string_view::npos) credited = true;
    }
    EXPECT_TRUE(credited) << t.name;
    for (Text line : t.report_box) {
      if (!line.report.empty()) {
        EXPECT_EQ(line.report.size(), e.report_width) << t.name << ": " << line.report;
      }
    }
  }
  // The loops above pass over an empty line wherever it stands, so gcdeq's blank fourth line is
  // pinned here in both boxes.
  EXPECT_TRUE(gcdeq_texts.console_box[3].console.empty());
  EXPECT_TRUE(gcdeq_texts.report_box[3].report.empty());
}

}  // namespace
}  // namespace frame
