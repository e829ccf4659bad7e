#include "platform/console_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// A console as the session sees it: which standard streams are on it, its
// code pages, and every call made, in order.
class FakeConsole : public ConsoleCalls {
 public:
  FakeConsole(bool input, bool output, bool error) : console_{input, output, error} {}

  bool is_console(int stream) override { return console_[stream]; }
  void set_binary(int stream) override { calls.push_back("binary " + std::to_string(stream)); }
  unsigned input_code_page() override { return input_page; }
  unsigned output_code_page() override { return output_page; }
  bool set_input_code_page(unsigned page) override {
    calls.push_back("input " + std::to_string(page));
    if (refuse) return false;
    input_page = page;
    return true;
  }
  bool set_output_code_page(unsigned page) override {
    calls.push_back("output " + std::to_string(page));
    if (refuse) return false;
    output_page = page;
    return true;
  }
  void on_interrupt(void (*restore)()) override {
    calls.push_back("watch");
    interrupt = restore;
  }
  void forget_interrupt() override {
    calls.push_back("forget");
    interrupt = nullptr;
  }

  bool console_[3];
  unsigned input_page = 1250, output_page = 437;
  bool refuse = false;
  void (*interrupt)() = nullptr;
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;
const Calls binary = {"binary 0", "binary 1", "binary 2"};

Calls then(Calls first, const Calls& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

TEST(ConsoleSession, OnAConsoleTheRunIsInCodePage852AndTheEndRestoresWhatItFound) {
  FakeConsole console(true, true, true);
  {
    ConsoleSession session(console);
    EXPECT_EQ(console.input_page, 852u);
    EXPECT_EQ(console.output_page, 852u);
    EXPECT_EQ(console.calls, then(binary, {"watch", "input 852", "output 852"}));
  }
  EXPECT_EQ(console.input_page, 1250u);
  EXPECT_EQ(console.output_page, 437u);
  EXPECT_EQ(console.calls, then(binary, {"watch", "input 852", "output 852", "input 1250", "output 437", "forget"}));
}

TEST(ConsoleSession, WithoutAConsoleOnlyTheStreamsBecomeBinary) {
  FakeConsole pipes(false, false, false);
  { ConsoleSession session(pipes); }
  EXPECT_EQ(pipes.calls, binary);
  EXPECT_EQ(pipes.interrupt, nullptr);
}

TEST(ConsoleSession, EachCodePageIsSetWhereItsStreamIsOnTheConsole) {
  // Typed on the console, the output to a file: the input page alone.
  FakeConsole typed(true, false, false);
  { ConsoleSession session(typed); }
  EXPECT_EQ(typed.calls, then(binary, {"watch", "input 852", "input 1250", "forget"}));
  EXPECT_EQ(typed.output_page, 437u);

  // Input from a file, the dialogue or only the error report on the console.
  for (bool output : {true, false}) {
    FakeConsole shown(false, output, !output);
    { ConsoleSession session(shown); }
    EXPECT_EQ(shown.calls, then(binary, {"watch", "output 852", "output 437", "forget"})) << output;
    EXPECT_EQ(shown.input_page, 1250u);
  }
}

TEST(ConsoleSession, AnInterruptRestoresTheCodePagesOnceBeforeTheSystemEndsTheRun) {
  FakeConsole console(true, true, false);
  {
    ConsoleSession session(console);
    ASSERT_NE(console.interrupt, nullptr);
    console.interrupt();  // Ctrl+C, Ctrl+Break or the window closed
    EXPECT_EQ(console.input_page, 1250u);
    EXPECT_EQ(console.output_page, 437u);
    console.interrupt();
  }
  EXPECT_EQ(console.calls, then(binary, {"watch", "input 852", "output 852", "input 1250", "output 437", "forget"}))
      << "restored once, whoever comes first";
}

TEST(ConsoleSession, ACodePageTheConsoleRefusesIsNotPutBack) {
  FakeConsole console(true, true, true);
  console.refuse = true;
  { ConsoleSession session(console); }
  EXPECT_EQ(console.calls, then(binary, {"watch", "input 852", "output 852", "forget"}));
}

}  // namespace
}  // namespace platform
