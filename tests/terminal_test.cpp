// sqmult on a terminal: every prompt must be on the screen before the program
// waits for its answer. The test types nothing until the prompt has arrived,
// so a prompt held back in a buffer makes the wait time out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/code_pages.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal.h"
#include "tests/transcript/fixture.h"

namespace {

using support::cp852;

TEST(SqmultTerminal, EachPromptShowsBeforeItsAnswerIsRead) {
  support::TempFolder folder("terminal");
  support::Terminal terminal({.executable = SQMULT_PATH, .argv = {"sqmult"}, .folder = folder.path()});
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
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
