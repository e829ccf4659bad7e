// sqmult on a terminal: every prompt must be on the screen before the program
// waits for its answer. The test types nothing until the prompt has arrived,
// so a prompt held back in a buffer makes the wait time out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fixture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program on the slave side of a new pseudo-terminal, in `folder`.
class Terminal {
 public:
  Terminal(const char* executable, const char* argv0, const std::filesystem::path& folder) {
    std::string dir = folder.string();
    char* argv[] = {const_cast<char*>(argv0), nullptr};
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) == 0) ::execv(executable, argv);
      ::_exit(127);
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  bool started() const { return pid_ > 0; }
  const std::string& shown() const { return shown_; }

  // Reads until `text` has arrived after what earlier waits found.
  bool wait_for(std::string_view text, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      std::size_t at = shown_.find(text, found_up_to_);
      if (at != std::string::npos) {
        found_up_to_ = at + text.size();
        return true;
      }
      if (!read_some(deadline)) return false;
    }
  }

  void type(std::string_view keys) {
    while (!keys.empty()) {
      ssize_t n = ::write(master_, keys.data(), keys.size());
      if (n < 0 && errno == EINTR) continue;
      ASSERT_GT(n, 0) << "writing to the terminal failed";
      keys.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // The wait status once the program has ended, reading what it still writes.
  std::optional<int> wait_end(std::chrono::milliseconds timeout = 10s) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return status;
      }
      if (Clock::now() >= deadline) return std::nullopt;
      if (!read_some(std::min(deadline, Clock::now() + 20ms))) ::usleep(1000);
    }
  }

 private:
  // Takes what the terminal has by `deadline`; false when nothing came.
  bool read_some(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{master_, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buf[512];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;  // EIO: the program closed the terminal
    shown_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string shown_;
  std::size_t found_up_to_ = 0;
};

std::string cp852(std::string_view utf8) { return transcript::encode(utf8, transcript::CodePage::cp852); }

TEST(SqmultTerminal, EachPromptShowsBeforeItsAnswerIsRead) {
  std::string folder = (std::filesystem::temp_directory_path() / "terminal-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  struct Removed {
    std::string path;
    ~Removed() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } removed{folder};

  Terminal terminal(SQMULT_PATH, "sqmult", folder);
  ASSERT_TRUE(terminal.started());
  // What must be on the screen, then what is typed (the terminal turns the
  // CR of Enter into LF).
  const std::pair<std::string, std::string> steps[] = {
      {" Nyomjon Enter -t ! ", "\r"},
      {"u := ", "5\r"},
      {"k := ", "13\r"},
      {"m (<2*10^9) := ", "7\r"},
      {cp852("   (javítás csak a <- (Backspace) gombbal lehetséges) "), "\r"},
      {"5^13 = 5 (mod 7) ", ""},
      {cp852(" Köszönöm a munkát! Nyomjon Enter -t ! "), "\r"},
  };
  for (const auto& [prompt, keys] : steps) {
    ASSERT_TRUE(terminal.wait_for(prompt))
        << "\"" << transcript::fixture_text(prompt, nullptr, 0, transcript::CodePage::cp852)
        << "\" did not arrive; the terminal shows (as fixture text):\n"
        << transcript::fixture_body(terminal.shown(), transcript::CodePage::cp852);
    terminal.type(keys);
  }
  std::optional<int> status = terminal.wait_end();
  ASSERT_TRUE(status.has_value()) << "the program did not end after the last Enter";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
