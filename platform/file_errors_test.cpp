#include <gtest/gtest.h>

#include <cerrno>

#include "platform/platform.h"
#if defined(__linux__)
#include "platform/linux_error_numbers.h"
#endif

namespace platform {
namespace {

TEST(FileErrors, PlatformErrorsOfTheReportFile) {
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
TEST(FileErrors, ErrorNumbersAreLinuxs) {
#if defined(__linux__)
  for (const ErrorNumber& known : linux_error_numbers) EXPECT_EQ(known.platform, known.on_linux);
#endif
  EXPECT_EQ(io_error_message(ENOSPC), "I/O error 28");
  EXPECT_EQ(io_error_message(EBADF), "I/O error 9");
  EXPECT_EQ(io_error_message(EPIPE), "I/O error 32");
}

}  // namespace
}  // namespace platform
