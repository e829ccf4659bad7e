/*
 * Checks write_all on real descriptors: a pipe drained by a second thread, a full device, a closed
 * descriptor and an empty text.
 */
#include "platform/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace platform {
namespace {

// More than a pipe holds at once, so the writes take it in parts.
TEST(WriteAll, ALongTextReachesAPipeWhole) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  std::string text;
  for (int i = 0; text.size() < 300000; ++i) text += std::to_string(i) + ' ';
  std::string received;
  // Reads while the main thread writes, since a full pipe blocks its writer until someone drains
  // it.
  std::thread reader([&] {
    char buf[4096];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) received.append(buf, static_cast<std::size_t>(n));
  });
  EXPECT_TRUE(write_all(p[1], text));
  // Gives the reader its end of file; with the write end open, read would block and join never
  // return.
  close(p[1]);
  reader.join();
  close(p[0]);
  EXPECT_EQ(received, text);
}

TEST(WriteAll, AFailedWriteSaysWhy) {
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  errno = 0;
  EXPECT_FALSE(write_all(full, "x"));
  EXPECT_EQ(errno, ENOSPC);
  close(full);

  int p[2];
  ASSERT_EQ(pipe(p), 0);
  close(p[1]);
  errno = 0;
  // p[1] still holds the closed descriptor's number, hence EBADF.
  EXPECT_FALSE(write_all(p[1], "x"));
  EXPECT_EQ(errno, EBADF);
  close(p[0]);

  EXPECT_TRUE(write_all(-1, "")) << "nothing to write is not a failure";
}

}  // namespace
}  // namespace platform
