// What every program's table of frame texts must hold (<program>/texts.cpp,
// frame/program_texts.h): boxes that are rectangles, a usage of its own in
// plain ASCII.
#include <gtest/gtest.h>

#include <string>

#include "frame/program_main.h"
#include "generated/program_texts.h"
#include "generated/version.h"

namespace frame {
namespace {

// Every program's boxes are rectangles: each console line of the banner 65
// characters (one byte each in code page 852), each report line as wide as
// the report box's top line; a line may be empty, as gcdeq's fourth is.
TEST(ProgramTexts, BoxesAreRectangles) {
  for (const ProgramTexts* t : project::program_texts) {
    SCOPED_TRACE(t->name);
    for (Text line : t->console_box) {
      if (!line.console.empty()) {
        EXPECT_EQ(line.console.size(), 65u) << line.report;
      }
    }
    ASSERT_FALSE(t->report_box.empty());
    const std::size_t width = t->report_box.front().report.size();
    for (Text line : t->report_box) {
      if (!line.report.empty()) {
        EXPECT_EQ(line.report.size(), width) << line.report;
      }
    }
  }
}

// The usage is read on terminals of any character set, also before the
// user knows of cp852term: plain ASCII in lines of a plain terminal's width.
TEST(CommandLine, EveryProgramsUsageIsItsOwnInPlainAscii) {
  for (const ProgramTexts* texts : project::program_texts) {
    const std::string name(texts->name);
    SCOPED_TRACE(name);
    const std::string text = usage(*texts);
    EXPECT_TRUE(text.starts_with("Usage: " + name + " [--help | --version]\n" + std::string(texts->summary) + ".\n"))
        << text;
    EXPECT_NE(text.find("  cp852term " + name + "\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("man " + name + "\n")) << text;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    EXPECT_EQ(start, text.size()) << "the last line has its line end";
    for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int(c);

    EXPECT_EQ(version(*texts), name + " (student-console-programs) " + std::string(project_version) + "\n");
  }
}

}  // namespace
}  // namespace frame
