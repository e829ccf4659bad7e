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
#include "screen.h"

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
    screen_.attach(master_);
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
  const std::string& shown() const { return screen_.shown(); }
  bool wait_for(std::string_view text) { return screen_.wait_for(text); }
  void type(std::string_view keys) { screen_.type(keys); }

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
      if (!screen_.read_some(std::min(deadline, Clock::now() + 20ms))) ::usleep(1000);
    }
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  transcript::Screen screen_;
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
