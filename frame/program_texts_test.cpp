#include "frame/program_texts.h"

#include <gtest/gtest.h>

#include "generated/program_texts.h"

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

}  // namespace
}  // namespace frame
