#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

std::string octal(unsigned mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", mode);
  return text;
}

// A report file is made for reading and writing by all whom the umask
// allows, as every tool that writes a file makes it, and never executable:
// `ls -l` shows -rw-r--r-- under the usual umask 022.
TEST(CreateFile, ReadAndWrittenByWhomTheUmaskAllowsNeverRun) {
  support::TempFolder folder("platform");
  for (mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
    const std::string path = (folder.path() / ("report-" + std::to_string(mask))).string();
    const mode_t before = ::umask(mask);
    const int fd = create_file(path);
    ::umask(before);
    close_file(fd);
    struct stat made {};
    ASSERT_EQ(::stat(path.c_str(), &made), 0) << path;
    EXPECT_EQ(octal(made.st_mode & 07777), octal(0666 & ~mask)) << "umask " << octal(mask);
  }
}

}  // namespace
}  // namespace platform
