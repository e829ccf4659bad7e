#include "failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

namespace frame {
namespace {

TEST(ErrorReport, ThreeLinesWithKindModuleAddressAndMessage) {
  EXPECT_EQ(error_report(Failure{ErrorKind::io, "Invalid numeric input", 0x4A2F}, "sqmult"),
            "Exception IOError in module sqmult at 00004A2F.\r\nInvalid numeric input.\r\n\r\n");
  EXPECT_EQ(error_report(Failure{ErrorKind::float_overflow, "Ends with a period.", 0xDEADBEEF}, "remdiv"),
            "Exception FloatOverflow in module remdiv at DEADBEEF.\r\nEnds with a period.\r\n\r\n");
  EXPECT_EQ(kind_name(ErrorKind::int_div_by_zero), "IntDivByZero");
  EXPECT_EQ(kind_name(ErrorKind::float_div_by_zero), "FloatDivByZero");
  EXPECT_EQ(kind_name(ErrorKind::float_invalid), "FloatInvalid");
}

TEST(ErrorReport, PlatformErrorsOfTheReportFile) {
  struct Case {
    int err;
    const char* message;
  };
  for (Case c :
       {Case{ENOENT, "Invalid filename"}, Case{ENOTDIR, "Invalid filename"}, Case{ENAMETOOLONG, "Invalid filename"},
        Case{ELOOP, "Invalid filename"}, Case{EACCES, "File access denied"}, Case{EPERM, "File access denied"},
        Case{EROFS, "File access denied"}, Case{EISDIR, "File access denied"}, Case{ETXTBSY, "File access denied"},
        Case{EMFILE, "Too many open files"}, Case{ENFILE, "Too many open files"}, Case{ENOSPC, "I/O error 28"},
        Case{EIO, "I/O error 5"}})
    EXPECT_EQ(file_error_message(c.err), c.message) << c.err;
}

// The table that gives Linux's numbers on other C libraries holds Linux's
// own numbers: on Linux each error is its own.
TEST(ErrorReport, ErrorNumbersAreLinuxs) {
#if defined(__linux__)
  for (const ErrorNumber& known : linux_error_numbers) EXPECT_EQ(known.platform, known.on_linux);
#endif
  EXPECT_EQ(io_error_message(ENOSPC), "I/O error 28");
  EXPECT_EQ(io_error_message(EBADF), "I/O error 9");
  EXPECT_EQ(io_error_message(EPIPE), "I/O error 32");
}

[[gnu::noinline]] std::uint32_t address_of_failure(int which) {
  try {
    if (which == 0) fail(ErrorKind::io, "first place");
    fail(ErrorKind::io, "second place");
  } catch (const Failure& f) {
    return f.address;
  }
  return 0;
}

TEST(ErrorReport, CodeAddressNamesTheFailingPoint) {
  EXPECT_EQ(address_of_failure(0), address_of_failure(0));
  EXPECT_NE(address_of_failure(0), address_of_failure(1));
}

// Where there is no code address (WebAssembly), the place of the call in
// the sources numbers the failing point: the same file name and line give
// the same number wherever the sources are built, in any folder and with
// either separator, and another line or file another one.
TEST(ErrorReport, PlaceInTheSourcesGivesAStableNumber) {
  const std::uint32_t checked_17 = source_point_address("checked.h", 17);
  EXPECT_EQ(checked_17, 0x5D169FF1u) << "nothing of the build enters the number";
  EXPECT_EQ(source_point_address("/home/student/src/frame/checked.h", 17), checked_17);
  EXPECT_EQ(source_point_address("C:\\src\\frame\\checked.h", 17), checked_17);
  EXPECT_NE(source_point_address("checked.h", 18), checked_17);
  EXPECT_NE(source_point_address("input.cpp", 17), checked_17);
}

}  // namespace
}  // namespace frame
