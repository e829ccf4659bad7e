/*
 * Carries one program run from its opening to its exit code: the banner, the report question, the
 * answers, the closing pause, and around them the turning of exceptions into exit codes. The steps
 * share one Run, so the report name and remark that a question stores there are what the header
 * later prints. Differences in layout between programs come from the fields of ProgramTexts, which
 * the steps consult as they write.
 */
#include "dialogue.h"

#include <unistd.h>

#include "platform.h"
#include "write_all.h"

namespace frame {

namespace {

// The usage notice: three lines, on the console after the banner box and in
// the report header after the report box.
constexpr Text usage_notice[] = {""_t, ""_t, ""_t};

// A count of 0 writes nothing, so a program's texts can leave a gap out.
void empty_lines(Channel& ch, int count) {
  for (int i = 0; i < count; ++i) ch.end_line();
}

// An Enter pause or a choice: the first byte of a line, then, when asked,
// the rest of that line. A byte that is the LF has taken the line end
// already, so a typed Enter is one answer even without its CR.
int first_byte_of_line(Run& run, bool discard_rest) {
  int byte = run.input.read_char();
  // For a typed CR LF the byte is the CR and the skip takes the LF. After a bare LF a skip would
  // swallow the next line, which belongs to the next question.
  if (discard_rest && byte != '\n') run.input.skip_line();
  return byte;
}

// Prints the stored name and remark, so it runs only after a question has read both and created
// the report.
void report_header(Run& run) {
  const ProgramTexts& t = run.texts;
  Channel& rep = run.report;
  if (t.header_starts_empty) rep.end_line();
  // With the flag set, short_report_question writes this line itself before it asks for the
  // remark; here it would stand twice.
  if (!t.filename_line_before_remark) say(rep, t.filename_label, typed(run.report_name));
  if (t.empty_line_after_filename) rep.end_line();
  for (Text line : t.report_box) say(rep, line);
  rep.end_line();
  for (Text line : t.version_line) {
    say(rep, line);
    rep.end_line();
  }
  for (Text line : usage_notice) say(rep, line);
  empty_lines(rep, t.empty_lines_after_usage);
  for (Text line : t.header_title) {
    say(rep, line);
    rep.end_line();
  }
  if (t.remark_line_always || !run.remark.empty()) say(rep, t.remark_label, typed(run.remark));
  empty_lines(rep, t.empty_lines_after_remark);
}

bool short_report_question(Run& run) {
  const ProgramTexts& t = run.texts;
  Channel& con = run.console;
  say(con, " Output file (ENTER -> csak képernyő) : "_t);
  put(con, t.correction_hint);
  con.flush();
  run.report_name = text_answer(run, t.name_limit);
  // Enter alone stops before the file is created and the remark asked. The report stays closed,
  // and on_both and on_report then pass it over.
  if (run.report_name.empty()) return false;
  run.report.create(run.report_name, run.open_report);
  if (t.filename_line_before_remark) say(run.report, t.filename_label, typed(run.report_name));
  put(con, "Megjegyzés: "_t);
  con.flush();
  run.remark = text_answer(run, t.remark_limit);
  if (t.empty_line_after_remark) con.end_line();
  return true;
}

bool long_report_question(Run& run) {
  const ProgramTexts& t = run.texts;
  Channel& con = run.console;
  say(con, " Adja meg az output file nevét (vagy ENTER ha csak a képernyőre kell):"_t);
  say(con, "  /    A program csak akkor ír file-ba az Ön gépére, ha előtte    \\  "_t);
  say(con, " |  már a saját gépére másolta a programot és onnan indította el,  | "_t);
  say(con, " |  - javítás beíráskor csak a <- (Backspace) gombbal lehetséges,  | "_t);
  say(con, " |  - a filenév max. 8 karakter + 3 kiterjesztés lehet,            | "_t);
  say(con, "  \\ - egyaltalaban ne hasznaljon ekezetes karaktereket.           /  "_t);
  con.end_line();
  put(con, " file neve / ENTER : "_t);
  con.flush();
  run.report_name = text_answer(run, t.name_limit);
  // Comes before the test for an empty name, so the console gets this line end whether or not a
  // report is made.
  con.end_line();
  if (run.report_name.empty()) return false;
  run.report.create(run.report_name, run.open_report);
  say(con, "Megjegyzés "_t);
  say(con, "  (ne hasznaljon ekezetes karaktereket) "_t);
  say(con, "  (javítás beíráskor csak a <- (Backspace) gombbal lehetséges) "_t);
  run.remark = text_answer(run, t.remark_limit);
  if (t.empty_line_after_remark) con.end_line();
  return true;
}

// "./build/bin/remdiv" gives "remdiv"; an argv0 that leaves no file name gives the fallback, the
// program's own name.
std::string module_name(std::string_view argv0, std::string_view fallback) {
  argv0 = platform::program_file_name(argv0);
  return std::string(argv0.empty() ? fallback : argv0);
}

}  // namespace

// Keeps a reference to `program`, which must outlive the run. The report is not opened here, only
// by the report question.
Run::Run(const ProgramTexts& program, std::string module_name_, Descriptors fds)
    : texts(program),
      module(std::move(module_name_)),
      error_fd(fds.error),
      input(fds.input),
      open_report(fds.open_report) {
  console.attach(fds.output, ::isatty(fds.output) == 1);
}

void opening(Run& run) {
  const ProgramTexts& t = run.texts;
  Channel& con = run.console;
  if (t.empty_line_before_box) con.end_line();
  for (Text line : t.console_box) say(con, line);
  con.end_line();
  for (Text line : usage_notice) say(con, line);
  empty_lines(con, 2);
  for (Text line : t.title) {
    say(con, line);
    con.end_line();
  }
  say(con, t.citation);
  say(con, t.subsection);
  empty_lines(con, 2);
  put(con, " Nyomjon Enter -t ! "_t);
  con.flush();
  // Without the discard, what was typed after the first byte stays in the input and becomes the
  // start of the next answer.
  first_byte_of_line(run, t.pause_discards_rest);
  empty_lines(con, 2);
}

void input_rules(Run& run) {
  for (Text line : run.texts.input_rules) say(run.console, line);
  run.console.end_line();
}

bool report_question(Run& run) {
  bool open = run.texts.form == ReportQuestion::short_form ? short_report_question(run) : long_report_question(run);
  // The header has to wait until here because it prints the remark, the last thing the question
  // reads.
  if (open) report_header(run);
  return open;
}

void closing(Run& run) {
  const ProgramTexts& t = run.texts;
  Channel& con = run.console;
  // The report is closed before the final pause, so it is finished even if the wait for Enter
  // fails or is broken off.
  on_report(run, [&](Channel& rep) {
    if (t.line_end_before_close) rep.end_line();
    rep.close();
  });
  empty_lines(con, 2);
  put(con, " Köszönöm a munkát! Nyomjon Enter -t ! "_t);
  con.flush();
  first_byte_of_line(run, t.final_pause_discards_rest);
  if (t.empty_line_after_final_pause) con.end_line();
}

std::int64_t numeric_answer(Run& run) {
  std::int64_t value = run.input.read_int64();
  // Drops the rest of the line, so that the next question starts on a fresh one.
  run.input.skip_line();
  return value;
}

std::int32_t numeric_answer32(Run& run) {
  // Read as 32 bits from the start: narrowing a 64-bit answer here would silently drop its high
  // bits.
  std::int32_t value = run.input.read_int32();
  run.input.skip_line();
  return value;
}

Extended real_answer(Run& run) {
  Extended value = run.input.read_real();
  run.input.skip_line();
  return value;
}

int choice_answer(Run& run) { return first_byte_of_line(run, true); }

std::string text_answer(Run& run, std::size_t limit) {
  std::string text = run.input.read_line(limit);
  // What was typed beyond the limit is dropped here instead of turning into the next answer.
  run.input.skip_line();
  return text;
}

std::int64_t ask_number(Run& run, Text prompt) {
  put(run.console, prompt);
  // The prompt has no line end, so it is flushed to be visible before the read waits.
  run.console.flush();
  return numeric_answer(run);
}

std::int32_t ask_number32(Run& run, Text prompt) {
  put(run.console, prompt);
  run.console.flush();
  return numeric_answer32(run);
}

int run_program(const ProgramTexts& texts, void (*routine)(Run&), std::string_view argv0, Descriptors fds) {
  // Built outside the try blocks because the handlers still need its console, module name and
  // error descriptor.
  Run run(texts, module_name(argv0, texts.name), fds);
  try {
    try {
      routine(run);
    } catch (const ImmediateEnd& end) {
      // This flush lies inside the outer try: if it fails, the run ends with the error report and
      // exit code 1, not with the code of the ImmediateEnd.
      run.console.flush_all();
      return end.exit_code;
    }
    run.console.flush_all();
    return 0;
  } catch (const Failure& failure) {
    try {
      // What the program wrote so far goes out before the error report. A second Failure from this
      // flush is swallowed, so the one reported is the one that ended the run.
      run.console.flush_all();  // a console that failed already is not tried again
    } catch (const Failure&) {
    }
    write_all(run.error_fd, error_report(failure, run.module));  // if it fails, nowhere is left to tell it
    return 1;
  }
}

}  // namespace frame
