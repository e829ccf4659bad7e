/*
 * Compares two complete error reports, covering address padding and the closing period.
 */
#include "frame/error_report.h"

#include <gtest/gtest.h>

namespace frame {
namespace {

using numbers::ErrorKind;
using numbers::Failure;

TEST(ErrorReport, ThreeLinesWithKindModuleAddressAndMessage) {
  // The four digits of 4A2F are padded to eight, and the missing period is added.
  EXPECT_EQ(error_report(Failure{ErrorKind::io, "Invalid numeric input", {}}, 0x4A2F, "sqmult"),
            "Exception IOError in module sqmult at 00004A2F.\r\nInvalid numeric input.\r\n\r\n");
  // The message's own period is not doubled.
  EXPECT_EQ(error_report(Failure{ErrorKind::float_overflow, "Ends with a period.", {}}, 0xDEADBEEF, "remdiv"),
            "Exception FloatOverflow in module remdiv at DEADBEEF.\r\nEnds with a period.\r\n\r\n");
}

}  // namespace
}  // namespace frame
