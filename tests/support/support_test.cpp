// The test support itself, where a fault would make other tests pass or
// fail for the wrong reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/code_pages.h"
#include "tests/support/files.h"
#include "tests/support/limits.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal.h"

namespace support {
namespace {

namespace fs = std::filesystem;

// A test that takes the write permission from a folder still leaves nothing
// behind. (Root may empty any folder: run as root, this shows the removal
// alone.)
TEST(TempFolder, IsRemovedWithAllItHoldsUnwritableFoldersToo) {
  fs::path kept;
  {
    TempFolder folder("support");
    kept = folder.path();
    EXPECT_TRUE(fs::is_directory(kept));
    EXPECT_TRUE(fs::is_empty(kept));
    EXPECT_TRUE(kept.filename().string().starts_with("support-"));
    fs::create_directories(kept / "a" / "b");
    write_file(kept / "a" / "b" / "file", "bytes");
    fs::permissions(kept / "a", fs::perms::owner_read | fs::perms::owner_exec);
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(Files, WholeFilesAndDescriptors) {
  TempFolder folder("support");
  const std::string bytes = std::string("a\0b\r\n", 5) + std::string(100000, '\xFF');
  write_file(folder.path() / "f", bytes);
  EXPECT_EQ(read_file(folder.path() / "f"), bytes);
  EXPECT_EQ(read_file(folder.path() / "missing"), "");
  EXPECT_THROW(write_file(folder.path() / "no" / "f", "x"), std::runtime_error);
  EXPECT_THROW(open_file(folder.path() / "missing", O_RDONLY), std::system_error);

  Fd out = open_file(folder.path() / "g", O_WRONLY | O_CREAT | O_TRUNC);
  write_all(out.get(), bytes);
  out.reset();
  EXPECT_EQ(read_file(folder.path() / "g"), bytes);
  Fd full = open_file("/dev/full", O_WRONLY);
  EXPECT_THROW(write_all(full.get(), "x"), std::system_error);
}

TEST(CodePages, Utf8SequencesAndConversions) {
  const std::pair<std::string, bool> texts[] = {
      {"", true},          {"plain", true},    {"é", true},          {"tű€😀", true},
      {"\xC3", false},     {"\xA9", false},    {"a\xE2\x82", false}, {"\xF8\x88\x80\x80\x80", false},
      {"\xC3\x28", false}, {"\x7F\x01", true},
  };
  for (const auto& [text, valid] : texts) EXPECT_EQ(valid_utf8(text), valid) << text;
  EXPECT_EQ(utf8_length("aé", 1), 2u);
  EXPECT_EQ(utf8_length("aé", 2), 0u);

  EXPECT_EQ(cp852("Árvíztűrő"), "\xB5rv\xA1zt\xFBr\x8B");
  EXPECT_EQ(cp1250("Árvíztűrő"), "\xC1rv\xEDzt\xFBr\xF5");
  EXPECT_THROW(cp852("€"), std::invalid_argument);
  EXPECT_EQ(decode_byte(0x8B, CodePage::cp852), "ő");
  EXPECT_EQ(convert("\x82", "CP852", "UTF-8"), std::optional<std::string>("é"));
  EXPECT_EQ(convert("ő", "UTF-8", "ISO-8859-1"), std::nullopt);
}

// A fault that loops writing or taking memory stops at the limits that the
// test's main has set.
TEST(Limits, AFileStopsGrowingAtTheLargestATestMayWrite) {
  Fd file(::memfd_create("limit", MFD_CLOEXEC));
  const std::string block(1 << 20, 'x');
  std::uint64_t written = 0;
  ssize_t n;
  while (written <= largest_test_file && (n = ::write(file.get(), block.data(), block.size())) > 0) written += n;
  EXPECT_EQ(written, largest_test_file);
  EXPECT_EQ(errno, EFBIG);
}

TEST(LimitsDeathTest, TakingMemoryWithoutEndEndsTheTest) {
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer's allocator, out of memory, needs memory to say
  // so: its report waits for ever, and such a test ends at its timeout.
  GTEST_SKIP() << "under the address sanitizer the memory limit ends a test by its timeout";
#endif
  EXPECT_DEATH(
      {
        std::vector<std::unique_ptr<char[]>> taken;
        for (;;) taken.push_back(std::make_unique_for_overwrite<char[]>(1 << 20));
      },
      "more memory than a test may");
}

// The program has the terminal as its standard streams, with the size and
// the environment given; keys reach it, and its exit status is told.
TEST(Terminal, RunsAProgramOnAPseudoTerminalOfItsOwn) {
  TempFolder folder("support");
  Terminal terminal({.executable = "/bin/sh",
                     .argv = {"sh", "-c", "stty size; echo \"[$GREETING]\"; read line; echo \"got $line\"; exit 3"},
                     .folder = folder.path(),
                     .environment = std::vector<std::string>{"GREETING=szia", "PATH=/usr/bin:/bin"},
                     .size = winsize{30, 100, 0, 0},
                     .utf8 = true});
  ASSERT_TRUE(terminal.started());
  EXPECT_TRUE(terminal.modes().c_iflag & IUTF8);
  ASSERT_TRUE(terminal.wait_for("30 100\r\n[szia]\r\n")) << terminal.what_was_shown();
  EXPECT_TRUE(terminal.waits_for_input()) << "sh reads its line";
  terminal.type("kulcs\r");
  EXPECT_TRUE(terminal.wait_for("got kulcs\r\n")) << terminal.what_was_shown();
  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << terminal.what_was_shown();
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 3);
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_before()));
}

TEST(Terminal, AProgramThatEndsDoesNotWaitForInput) {
  TempFolder folder("support");
  Terminal terminal({.executable = "/bin/sh", .argv = {"sh", "-c", "echo bye"}, .folder = folder.path()});
  ASSERT_TRUE(terminal.started());
  EXPECT_FALSE(terminal.waits_for_input());
  EXPECT_TRUE(terminal.wait_for("bye")) << terminal.what_was_shown();
  EXPECT_TRUE(terminal.wait_end().has_value());
}

}  // namespace
}  // namespace support
