// The dialogue frame: one run of a program, the frame steps that every
// program calls in this order, and the answers.
//
//   opening(run);
//   input_rules(run);          // where the program's dialogue places it
//   ... the program's questions, ask_number(run, "u := "_t) ...
//   report_question(run);      // whether the report is open
//   ... the computation: say_both(run, ...) for what stands on the console
//       and in the report, say(run.console, ...) for the console alone ...
//   closing(run);
//
// A run ends early by an exception: Failure (the error report, exit code 1)
// or ImmediateEnd; run_program catches both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/channel.h"
#include "frame/error_report.h"
#include "frame/format.h"
#include "frame/input.h"
#include "frame/program_texts.h"
#include "numbers/codepage.h"

namespace frame {

// Where a run reads and writes: standard input, output and error unless a
// test or tool points them elsewhere.
struct Descriptors {
  int input = 0;
  int output = 1;
  int error = 2;
  // Opens the report file in place of open(2), when given: a fuzzer keeps
  // every run's files in memory, whatever names its input types.
  Channel::Opener open_report = nullptr;
};

struct Run {
  Run(const ProgramTexts& texts, std::string module, Descriptors fds);

  const ProgramTexts& texts;
  std::string module;  // the file name the program was started by
  int error_fd;
  Channel console{Channel::Kind::console};
  Channel report{Channel::Kind::report};
  Input input;
  Channel::Opener open_report;
  std::string report_name;
  std::string remark;
};

// Console and report written once. Most of a program's output stands on
// the console and, while the report is open, in the report too; these are
// the only ways to write such output, and the only places that ask whether
// the report is open. A report that is not open takes no writes at all.
//
// What goes to both channels goes in the order the student follows it: a
// line on the console, then the same line in the report. The report leaves
// in 128-byte blocks, so that order decides where a run stops when the
// report's disk fills or the console fails, and what the other channel has
// by then. A table or a series of steps goes row by row; only a block that
// stands whole on the console before it stands in the report goes as one.
//
//   say_both(run, " A MEGOLDÁS:"_t);      // the same line on both channels
//   rows_on_both(run, steps, [&](Channel& ch, const Step& s) {
//     say(ch, coefficient(ch, s.term));   // a row whose pieces differ by
//   });                                   // channel, console then report
//   block_on_both(run, [&](Channel& ch) { // a block: all of it on the
//     ch.end_line();                      // console, then all of it in
//     say(ch, " A hányados :"_t);         // the report
//   });
//   on_report(run, [&](Channel& rep) { ... });  // lines of the report alone
template <class Write>
void block_on_both(Run& run, Write&& write) {
  write(run.console);
  if (run.report.is_open()) write(run.report);
}
template <class Rows, class WriteRow>
void rows_on_both(Run& run, const Rows& rows, WriteRow&& write_row) {
  for (const auto& row : rows) block_on_both(run, [&](Channel& ch) { write_row(ch, row); });
}
// Rows 0 .. count - 1.
template <class WriteRow>
void rows_on_both(Run& run, int count, WriteRow&& write_row) {
  for (int i = 0; i < count; ++i) block_on_both(run, [&](Channel& ch) { write_row(ch, i); });
}
template <class Write>
void on_report(Run& run, Write&& write) {
  if (run.report.is_open()) write(run.report);
}
template <class... Pieces>
void say_both(Run& run, const Pieces&... pieces) {
  block_on_both(run, [&](Channel& ch) { say(ch, pieces...); });
}
template <class... Pieces>
void put_both(Run& run, const Pieces&... pieces) {
  block_on_both(run, [&](Channel& ch) { put(ch, pieces...); });
}
template <class... Pieces>
void say_report(Run& run, const Pieces&... pieces) {
  on_report(run, [&](Channel& rep) { say(rep, pieces...); });
}

// Frame steps
void opening(Run& run);
void input_rules(Run& run);
// Asks for the report file; when a name is typed, creates it, reads the
// remark and writes the report header. Returns whether the report is open.
bool report_question(Run& run);
void closing(Run& run);

// Answers: the prompt (no line end, flushed), the read, the rest of the
// line skipped.
std::int64_t ask_number(Run& run, Text prompt);
std::int32_t ask_number32(Run& run, Text prompt);
// The answers without a prompt, for prompts made of several pieces.
std::int64_t numeric_answer(Run& run);
std::int32_t numeric_answer32(Run& run);
Extended real_answer(Run& run);
// A choice: the first byte of the answer line, the rest of it skipped.
int choice_answer(Run& run);
// A line of text, at most `limit` bytes of it, the rest of the line skipped.
std::string text_answer(Run& run, std::size_t limit);

// A question asked again after a refused answer: when the read of it met
// the end of input, the same answer would come back forever, so the run
// ends with "Read beyond end of file". Wrap every read of a repeated
// question (all the reads of a repeated pass): again(run, ask_number(...)).
template <class Answer>
Answer again(Run& run, Answer answer) {
  if (run.input.found_end()) fail(ErrorKind::io, read_beyond_end);
  return answer;
}

// A read of a question that is asked for the first time or again, as
// `repeated` says: only a repeated question ends the run at the end of
// input; a first one takes the empty answer.
template <class Answer>
Answer again_if(Run& run, bool repeated, Answer answer) {
  return repeated ? again(run, answer) : answer;
}

// Thrown by an immediate end of the run: no closing line, no last pause, an
// open report file left as it is; the console is flushed.
struct ImmediateEnd {
  int exit_code;
};

// Runs one program: builds the run on the descriptors, calls the routine,
// and turns every way a run can end into its exit code (writing the error
// report for a Failure). The module name is argv0 without its directories.
int run_program(const ProgramTexts& texts, void (*routine)(Run&), std::string_view argv0, Descriptors fds = {});

}  // namespace frame
