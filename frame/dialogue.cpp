#include "frame/dialogue.h"

#include <unistd.h>

#include "platform/platform.h"
#include "platform/write_all.h"

namespace frame {

namespace {

// The usage notice: its three lines stand empty, on the console after the
// banner box and in the report header after the report box.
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

// An answer of text with no limit of its own (sqmult's name and remark
// take a whole line) keeps this much of its line. No system opens a path as
// long: Linux takes fewer than 4096 bytes, Windows fewer than 32768 UTF-16
// units, one for each typed byte; so a name cut here is refused just as the
// whole line would be, and the rest of it need not be kept. A remark this
// long goes to the report as it is read (read_remark).
constexpr std::size_t longest_kept_answer = 65536;

std::size_t kept_of(std::size_t limit) { return limit < longest_kept_answer ? limit : longest_kept_answer; }

// The report header up to its remark line.
void header_before_remark(Run& run) {
  const ProgramTexts& t = run.texts;
  Channel& rep = run.report;
  if (t.header_starts_empty) rep.end_line();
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
}

void report_header(Run& run) {
  const ProgramTexts& t = run.texts;
  header_before_remark(run);
  if (t.remark_line_always || !run.remark.empty()) say(run.report, t.remark_label, typed(run.remark));
  empty_lines(run.report, t.empty_lines_after_remark);
}

// The remark, the rest of its line skipped. One longer than is kept is not
// held whole: the header goes out up to its remark line, then the remark a
// block at a time as it is read, so that memory stays bounded however long
// the line. Returns whether the header has been written so.
bool read_remark(Run& run) {
  const ProgramTexts& t = run.texts;
  const std::size_t kept = kept_of(t.remark_limit);
  run.remark = run.input.read_line(kept);
  const bool whole = run.remark.size() < kept || t.remark_limit == kept;
  if (!whole) {
    header_before_remark(run);
    put(run.report, t.remark_label, typed(run.remark));
    std::size_t taken = run.remark.size();
    std::string().swap(run.remark);
    constexpr std::size_t block = 4096;
    for (std::string part; taken < t.remark_limit; taken += part.size()) {
      run.input.read_line_into(part, t.remark_limit - taken < block ? t.remark_limit - taken : block);
      put(run.report, typed(part));
      if (part.size() < block) break;
    }
    run.report.end_line();
    empty_lines(run.report, t.empty_lines_after_remark);
  }
  run.input.skip_line();
  return !whole;
}

// Returns whether the report is open and whether its header is written.
struct Named {
  bool open = false;
  bool header_written = false;
};

Named short_report_question(Run& run) {
  const ProgramTexts& t = run.texts;
  Channel& con = run.console;
  say(con, " Output file (ENTER -> csak képernyő) : "_t);
  put(con, t.correction_hint);
  con.flush();
  run.report_name = text_answer(run, kept_of(t.name_limit));
  if (run.report_name.empty()) return {};
  run.report.create(run.report_name, run.open_report);
  if (t.filename_line_before_remark) say(run.report, t.filename_label, typed(run.report_name));
  put(con, "Megjegyzés: "_t);
  con.flush();
  const bool header_written = read_remark(run);
  if (t.empty_line_after_remark) con.end_line();
  return {true, header_written};
}

Named long_report_question(Run& run) {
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
  run.report_name = text_answer(run, kept_of(t.name_limit));
  con.end_line();
  if (run.report_name.empty()) return {};
  run.report.create(run.report_name, run.open_report);
  say(con, "Megjegyzés "_t);
  say(con, "  (ne hasznaljon ekezetes karaktereket) "_t);
  say(con, "  (javítás beíráskor csak a <- (Backspace) gombbal lehetséges) "_t);
  const bool header_written = read_remark(run);
  if (t.empty_line_after_remark) con.end_line();
  return {true, header_written};
}

// "./build/bin/remdiv" gives "remdiv"; an argv0 that leaves no file name gives the fallback, the
// program's own name.
std::string module_name(std::string_view argv0, std::string_view fallback) {
  argv0 = platform::program_file_name(argv0);
  return std::string(argv0.empty() ? fallback : argv0);
}

}  // namespace

Run::Run(const ProgramTexts& program, std::string module_name_, Descriptors fds)
    : texts(program),
      module(std::move(module_name_)),
      error_fd(fds.error),
      input(fds.input),
      open_report(fds.open_report) {
  // A terminal shows every prompt before the program waits (a flush); isatty
  // answers 1 on Linux and a flag of its own on Windows (64 for a console).
  console.attach(fds.output, ::isatty(fds.output) != 0);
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
  const Named named =
      run.texts.form == ReportQuestion::short_form ? short_report_question(run) : long_report_question(run);
  if (named.open && !named.header_written) report_header(run);
  return named.open;
}

// The one place a program's report is closed: its last lines are written,
// then the closing closes it (a run that ends otherwise leaves it as it is).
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
  Run run(texts, module_name(argv0, texts.name), fds);
  try {
    try {
      routine(run);
    } catch (const ImmediateEnd& end) {
      run.console.flush_all();
      return end.exit_code;
    }
    run.console.flush_all();
    return 0;
  } catch (const Failure& failure) {
    try {
      run.console.flush_all();  // a console that failed already is not tried again
    } catch (const Failure&) {
    }
    const std::string report = error_report(failure, platform::code_address(failure.point), run.module);
    platform::write_all(run.error_fd, report);  // if it fails, nowhere is left to tell it
    if (fds.input == 0 && fds.output == 1) platform::hold_after_error_report();
    return 1;
  }
}

}  // namespace frame
