/*
 * Checks what ConsoleSession does to a console, and in which order, by giving it a FakeConsole in
 * place of the system's calls. The fake keeps its settings in plain fields, which a test changes
 * before the session is made, and logs the calls that act on the console as short texts such as
 * "input 852". A test then lets the session run through its constructor, an interrupt or the hold
 * after the error report, and compares the log with the expected one. Tests of the clean-up let
 * the session go out of scope first, since its destructor adds calls of its own.
 */
#include "platform/console_session.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// A console as the session sees it: which standard streams are on it, its
// code pages, and every call made, in order.
class FakeConsole : public ConsoleCalls {
 public:
  // The order of the three flags is that of the stream numbers, so is_console can use the number
  // as the index: 0 input, 1 output, 2 error.
  FakeConsole(bool input, bool output, bool error) : console_{input, output, error} {}

  bool is_console(int stream) override { return console_[stream]; }
  void set_binary(int stream) override { calls.push_back("binary " + std::to_string(stream)); }
  unsigned input_code_page() override { return input_page; }
  unsigned output_code_page() override { return output_page; }
  // The attempt is logged before the refusal, so a refused page still shows in the log while
  // input_page keeps its value.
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
  // Keeps the session's function so that a test can call it as the system would on Ctrl+C; a null
  // pointer means that nobody is watching.
  void on_interrupt(void (*restore)()) override {
    calls.push_back("watch");
    interrupt = restore;
  }
  void forget_interrupt() override {
    calls.push_back("forget");
    interrupt = nullptr;
  }
  unsigned console_processes() override { return processes; }
  bool write_output(std::string_view bytes) override {
    calls.push_back("write " + std::string(bytes));
    return output_works;
  }
  void discard_typed_input() override { calls.push_back("discard"); }
  int read_input(char* buffer, unsigned size) override {
    calls.push_back("read");
    // With no entry left the input is at its end, which is a read of 0 bytes.
    if (reads.empty()) return 0;
    std::string next = reads.front();
    reads.erase(reads.begin());
    if (next == "fails") return -1;
    // An entry is handed over whole in one read, so it has to fit the buffer the session offers.
    EXPECT_LE(next.size(), size);
    next.copy(buffer, next.size());
    return static_cast<int>(next.size());
  }

  bool console_[3];
  // One process is the program alone on its console, the case in which the session holds the
  // window.
  unsigned processes = 1;
  bool output_works = true;
  std::vector<std::string> reads;  // what each read takes, "fails" for a failed read
  // Two pages that differ from each other and from 852, so that a page left unrestored, or put
  // back on the wrong side, shows.
  unsigned input_page = 1250, output_page = 437;
  bool refuse = false;
  void (*interrupt)() = nullptr;
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;
// The calls every session starts with, on a console or not.
const Calls binary = {"binary 0", "binary 1", "binary 2"};

// Takes the first list by value and extends that copy, so the shared constant stays as it is for
// the next test.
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
    // The watch comes before the first change of a page: an interrupt between the two would
    // otherwise end the process with the page still at 852.
    EXPECT_EQ(console.calls, then(binary, {"watch", "input 852", "output 852"}));
  }
  EXPECT_EQ(console.input_page, 1250u);
  EXPECT_EQ(console.output_page, 437u);
  // Watching stops only after both pages are back, so an interrupt during the restoring is still
  // caught.
  EXPECT_EQ(console.calls, then(binary, {"watch", "input 852", "output 852", "input 1250", "output 437", "forget"}));
}

TEST(ConsoleSession, WithoutAConsoleOnlyTheStreamsBecomeBinary) {
  FakeConsole pipes(false, false, false);
  { ConsoleSession session(pipes); }
  EXPECT_EQ(pipes.calls, binary);
  // No code page was changed, so there is nothing for an interrupt to restore and no watch is set.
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
    // Exactly one of output and error is on the console in each round; either is enough for the
    // output page to be set.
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
    // The second call finds the pages restored and adds nothing to the log; the destructor after
    // it adds only "forget".
    console.interrupt();
  }
  EXPECT_EQ(console.calls, then(binary, {"watch", "input 852", "output 852", "input 1250", "output 437", "forget"}))
      << "restored once, whoever comes first";
}

TEST(ConsoleSession, ACodePageTheConsoleRefusesIsNotPutBack) {
  FakeConsole console(true, true, true);
  // Refusing applies to both pages. The watch was set before the attempts, so it still has to be
  // forgotten at the end.
  console.refuse = true;
  { ConsoleSession session(console); }
  EXPECT_EQ(console.calls, then(binary, {"watch", "input 852", "output 852", "forget"}));
}

// What the session does after the error report, in a run that set the
// console up: the calls from there on.
Calls after_error_report(FakeConsole& console, bool expect_hold) {
  ConsoleSession session(console);
  // Drops the set-up calls from the log, so that the expected lists begin with the hold itself.
  console.calls.clear();
  EXPECT_EQ(session.hold_after_error_report(), expect_hold);
  if (expect_hold) {
    EXPECT_EQ(console.output_page, 852u) << "the line shows in code page 852, restored at the end";
  }
  // Copied while the session still lives; its destructor logs the restoring calls only after this.
  Calls calls = console.calls;
  console.calls.clear();
  return calls;
}

// Two blanks follow "write": one belongs to the log's prefix, the other begins the line itself.
// Byte 0x82 is é in code page 852.
const std::string hold_line = "write  Nyomjon Enter -t a kil\x82p\x82shez ! ";

TEST(ConsoleSession, AConsoleOfTheProgramAloneHoldsTheErrorReportUntilEnter) {
  // Started by a double-click or from the Start menu: the line, what was
  // typed before it dropped, then reads up to the one that holds the Enter.
  FakeConsole console(true, true, true);
  // "x" has no line end, so a second read follows; "yz" with CR LF ends the wait, and the third
  // entry would show as one more "read".
  console.reads = {"x", "yz\r\n", "never read"};
  EXPECT_EQ(after_error_report(console, true), (Calls{hold_line, "discard", "read", "read"}));

  // Enter alone, CR LF or LF.
  for (std::string enter : {"\r\n", "\n"}) {
    FakeConsole pressed(true, true, false);
    pressed.reads = {enter, "never read"};
    EXPECT_EQ(after_error_report(pressed, true), (Calls{hold_line, "discard", "read"}));
  }
}

TEST(ConsoleSession, TheWaitEndsAtTheEndOfTheInputOrAFailedRead) {
  // The first element spells out its type because the bare braces after it have none from which
  // the list's type could be deduced.
  for (std::vector<std::string> reads : {std::vector<std::string>{}, {"fails"}, {"ab", "fails"}}) {
    FakeConsole console(true, true, true);
    console.reads = reads;
    Calls expected = {hold_line, "discard", "read"};
    // Only {"ab", "fails"} needs a second read: "ab" holds no Enter, so the session reads on and
    // meets the failure.
    if (reads.size() == 2) expected.push_back("read");
    EXPECT_EQ(after_error_report(console, true), expected) << reads.size();
  }
}

TEST(ConsoleSession, EverywhereElseTheErrorReportIsTheLastThingAndNothingWaits) {
  struct Case {
    const char* where;
    bool input, output;
    unsigned processes;
  };
  for (const Case& c : {
           Case{"a console that was there before (cmd, PowerShell)", true, true, 2},
           Case{"a console with more programs on it", true, true, 3},
           Case{"the system cannot tell", true, true, 0},
           Case{"input from a file", false, true, 1},
           Case{"output to a file", true, false, 1},
           Case{"pipes", false, false, 0},
       }) {
    // Standard error is on the console in every case, which shows that it alone does not bring
    // about a hold.
    FakeConsole console(c.input, c.output, true);
    console.processes = c.processes;
    // An Enter lies ready, so a session that waited wrongly would be seen by its calls and its
    // result instead of blocking the test.
    console.reads = {"\r\n"};
    EXPECT_EQ(after_error_report(console, false), Calls{}) << c.where;
  }
}

TEST(ConsoleSession, ALineTheConsoleDoesNotTakeIsNotWaitedFor) {
  FakeConsole console(true, true, true);
  console.output_works = false;
  console.reads = {"\r\n"};
  // The failed write ends the hold at once: nothing typed is dropped, nothing is read, and the
  // result is false.
  EXPECT_EQ(after_error_report(console, false), Calls{hold_line});
}

}  // namespace
}  // namespace platform
