/*
 * Drives both kinds of Channel against real descriptors (pipes, a pseudo-terminal, /dev/full,
 * files in a temporary folder) to pin down when bytes leave the 128-byte buffer and in which code
 * page. Console tests count or read what has reached the other end; report tests look at the
 * file's size and contents. A console is attached and a report created before its output counts,
 * and failures are compared as text, the empty string meaning that nothing was thrown.
 */
#include "frame/channel.h"
#include "tests/support/in_memory_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "numbers/failure.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace frame {
namespace {

namespace fs = std::filesystem;

using testing::failure_of;

// Counts the waiting bytes without taking them, so successive checks on one descriptor see a
// running total.
int pending(int fd) {
  int n = 0;
  ioctl(fd, FIONREAD, &n);
  return n;
}

using support::read_file;

// The report file, each test in a fresh folder of its own.
class ReportFile : public ::testing::Test {
 protected:
  // Must stay declared before folder_, which is initialized from it; members are built in
  // declaration order.
  support::TempFolder folder{"channel_test"};
  const fs::path& folder_ = folder.path();
};

TEST(Console, OffATerminalTextLeavesIn128ByteBlocks) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  {
    Channel console(Channel::Kind::console);
    console.attach(p[1], false);
    // 300 bytes make two full blocks (256) and leave 44 in the buffer; the line end adds 2, so
    // flush_all later sends 46 and the total becomes 302.
    console.write(std::string(300, 'x'));
    EXPECT_EQ(pending(p[0]), 256);
    console.end_line();
    console.flush();
    EXPECT_EQ(pending(p[0]), 256) << "neither a line end nor a flush writes off a terminal";
    console.flush_all();
    EXPECT_EQ(pending(p[0]), 302);
  }
  close(p[0]);
  close(p[1]);
}

TEST(Console, OnATerminalLineEndsAndFlushesWriteAtOnce) {
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  // Raw mode turns off output processing, which could put a further CR before the LF and upset the
  // byte counts below.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  Channel console(Channel::Kind::console);
  console.attach(slave, isatty(slave) == 1);
  console.write("u := "_t);
  // Gives the bytes time to cross to the master side, so that a count of 0 means nothing was sent
  // and not that it was still on its way.
  usleep(20000);
  EXPECT_EQ(pending(master), 0);
  console.flush();
  usleep(20000);
  EXPECT_EQ(pending(master), 5);
  console.write("5");
  console.end_line();
  usleep(20000);
  EXPECT_EQ(pending(master), 8);
  close(master);
  close(slave);
}

TEST(Console, FailedWritesEndTheRun) {
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  Channel console(Channel::Kind::console);
  console.attach(full, false);
  console.write(std::string(100, 'x'));
  // The first 100 bytes only fill the buffer. This write completes the block after 28 more, and
  // the device answers with error 28, no space left.
  EXPECT_EQ(failure_of([&] { console.write(std::string(100, 'x')); }), "IOError: I/O error 28");
  EXPECT_EQ(failure_of([&] { console.flush_all(); }), "") << "a failed console is not tried again";
  close(full);

  Channel closed(Channel::Kind::console);
  closed.attach(1000, false);  // no such descriptor
  // Buffering does not touch the descriptor, so the bad one shows up only at the flush.
  closed.write("x");
  EXPECT_EQ(failure_of([&] { closed.flush_all(); }), "IOError: I/O error 9");
}

TEST(Console, WritesTheCodePage852Copy) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  Channel console(Channel::Kind::console);
  console.attach(p[1], false);
  console.write("ő"_t);
  // Without this the read below would wait forever, since the pipe would be empty with its write
  // end still open.
  console.flush_all();
  char byte = 0;
  ASSERT_EQ(read(p[0], &byte, 1), 1);
  EXPECT_EQ(static_cast<unsigned char>(byte), 0x8B);
  close(p[0]);
  close(p[1]);
}

TEST_F(ReportFile, ReportLeavesInBlocksAndOnClose) {
  fs::path path = folder_ / "rep.txt";
  support::write_file(path, "old contents that must go");
  Channel report(Channel::Kind::report);
  EXPECT_FALSE(report.is_open());
  // With no descriptor the bytes are dropped, not held for later; the final size of 202 shows that
  // none of them reached the file.
  report.write("ignored while no file is open");
  report.create(path.string());
  EXPECT_TRUE(report.is_open());
  EXPECT_EQ(fs::file_size(path), 0u) << "an existing file is emptied";
  report.write("ő"_t);
  report.write(std::string(199, 'x'));
  // One byte for the accented letter, 199 for the x's and 2 for the line end make 202: one block
  // of 128 leaves now, and 74 wait for close because flush does nothing on a report.
  report.end_line();
  report.flush();
  EXPECT_EQ(fs::file_size(path), 128u);
  report.close();
  EXPECT_FALSE(report.is_open());
  std::string written = read_file(path);
  ASSERT_EQ(written.size(), 202u);
  EXPECT_EQ(static_cast<unsigned char>(written[0]), 0xF5) << "the code page 1250 copy";
  EXPECT_EQ(written.substr(200), "\r\n");
}

// A typed text of any length goes into the report in code page 1250, every
// byte of it, and onto the console as typed.
TEST_F(ReportFile, TypedTextIsCodePage1250InTheReportOnly) {
  std::string typed;
  // The last letter is written as an escape because a plain a after \xC9 would be read as another
  // hex digit. The 300 bytes also span several conversion blocks, whose edges fall inside the
  // groups of three.
  for (int i = 0; i < 100; ++i) typed += "\x8B\xC9\x61";  // ő, a box corner, a
  fs::path path = folder_ / "typed.txt";
  Channel report(Channel::Kind::report);
  report.create(path.string());
  report.write_typed(typed);
  report.close();
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += "\xF5?a";
  EXPECT_EQ(read_file(path), expected);

  int p[2];
  // Non-blocking, so that a missing flush fails the read instead of hanging the test.
  ASSERT_EQ(pipe2(p, O_NONBLOCK), 0);
  Channel console(Channel::Kind::console);
  console.attach(p[1], true);
  console.write_typed("\x8B\xC9");
  console.flush();
  char shown[3] = {};
  ASSERT_EQ(read(p[0], shown, sizeof shown), 2);
  EXPECT_EQ(std::string(shown, 2), "\x8B\xC9");
  close(p[0]);
  close(p[1]);
}

// The checks see the typed bytes; the file takes their UTF-8 form.
TEST_F(ReportFile, ReportFileBearsTheUtf8FormOfTheTypedName) {
  Channel report(Channel::Kind::report);
  report.create((folder_ / "jegyz\x8Bk\x94nyv.txt").string());
  report.close();
  EXPECT_TRUE(fs::exists(folder_ / "jegyzőkönyv.txt"));
  // Exactly one entry: no second file under the name's raw code page 852 bytes.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(ReportFile, ReportLeftOpenHoldsWholeBlocksOnly) {
  fs::path path = folder_ / "cut.txt";
  {
    // The inner scope makes the destructor run without close: of 300 bytes the two full blocks
    // stay in the file and the last 44 are lost.
    Channel report(Channel::Kind::report);
    report.create(path.string());
    report.write(std::string(300, 'y'));
  }
  EXPECT_EQ(fs::file_size(path), 256u);
}

TEST_F(ReportFile, ReportFileErrors) {
  fs::create_directory(folder_ / "dir");
  struct Case {
    std::string name;
    const char* failure;
  };
  const Case cases[] = {
      {(folder_ / "missing" / "rep.txt").string(), "IOError: Invalid filename"},
      {(folder_ / "dir").string(), "IOError: File access denied"},
      {(folder_ / std::string(4000, 'n')).string(), "IOError: Invalid filename"},
      {(folder_ / "nul").string() + std::string(1, '\0') + "x", "IOError: Invalid filename"},
  };
  // The overlong name breaks Linux's limit of 255 bytes for one path component. The name with a
  // NUL is refused by create itself; passed on as a C string it would end at the NUL and create
  // "nul", which the check after the loop rules out.
  for (const Case& c : cases) {
    Channel report(Channel::Kind::report);
    EXPECT_EQ(failure_of([&] { report.create(c.name); }), c.failure) << c.name.substr(0, 60);
    EXPECT_FALSE(report.is_open());
  }
  EXPECT_FALSE(fs::exists(folder_ / "nul")) << "a name with a NUL byte creates nothing";
}

TEST(Report, FullDiskFailsAtTheBlockThatFails) {
  Channel report(Channel::Kind::report);
  report.create("/dev/full");
  // One byte short of a block, so nothing is written yet; the next byte fills the buffer and meets
  // the error at once.
  report.write(std::string(127, 'x'));
  EXPECT_EQ(failure_of([&] { report.write("x"); }), "IOError: I/O error 28");

  Channel at_close(Channel::Kind::report);
  at_close.create("/dev/full");
  at_close.write("x");
  // The single byte stays buffered until close flushes it, so a full disk can first show itself
  // here.
  EXPECT_EQ(failure_of([&] { at_close.close(); }), "IOError: I/O error 28");
}

}  // namespace
}  // namespace frame
