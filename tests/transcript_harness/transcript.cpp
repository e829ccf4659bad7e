/*
 * Turns fixture files into gtest tests, runs the program once for each and reports every way the
 * run departs from its fixture. register_transcripts makes one test per folder entry; when gtest
 * runs it, the test reads the fixture and hands it to run_transcript. That lays out a temporary
 * folder, starts the program with its standard descriptors on files, and then compares exit
 * status, console, standard error and the files left behind. Departures are collected as problems
 * tied to fixture lines, and describe_difference words those in the bytes. Tests must be
 * registered before gtest is told to run them.
 */
#include "tests/transcript_harness/transcript.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "tests/support/code_pages.h"
#include "tests/support/files.h"
#include "tests/support/limits.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

namespace transcript {

namespace fs = std::filesystem;

namespace {

// The status is the raw wait status, to be taken apart with WIFSIGNALED, WEXITSTATUS and the like.
// It means something only when start_error is empty.
struct Outcome {
  std::string start_error;  // empty when the program started
  bool timed_out = false;
  int status = 0;
};

// Starts the program with its arguments in its own process group with
// `folder` as working directory and the three standard descriptors on files,
// and waits for it.
Outcome launch(const Program& program, const std::vector<std::string>& arguments, const fs::path& folder,
               const fs::path& in, const fs::path& out, const fs::path& err, std::chrono::milliseconds timeout) {
  Outcome outcome;
  support::Fd input = support::open_file(in, O_RDONLY);
  support::Fd output = support::open_file(out, O_WRONLY | O_CREAT | O_TRUNC);
  support::Fd error = support::open_file(err, O_WRONLY | O_CREAT | O_TRUNC);

  // These actions take place in the child, in the order they are added, before the program starts.
  // The change of folder therefore leaves the harness's own working directory alone.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, input.get(), 0);
  ::posix_spawn_file_actions_adddup2(&actions, output.get(), 1);
  ::posix_spawn_file_actions_adddup2(&actions, error.get(), 2);
  ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

  // Without a launcher the program sees its bare name as argv[0], and its path goes to the spawn
  // call separately. With one, the launcher's words come first and the full path follows: launcher
  // "L -q", executable /b/sqmult and argument --help give "L -q /b/sqmult --help".
  std::vector<std::string> words = program.launcher;
  words.push_back(program.launcher.empty() ? program.name : program.executable.string());
  words.insert(words.end(), arguments.begin(), arguments.end());
  support::ExecStrings argv(std::move(words));
  const fs::path started = program.launcher.empty() ? program.executable : fs::path(program.launcher.front());
  pid_t pid = 0;
  // The result is an error number itself, as strerror takes it below, and not -1 with errno set.
  int rc = support::spawn_as_a_shell_would(&pid, started, &actions, argv.get());
  ::posix_spawn_file_actions_destroy(&actions);
  // No child exists in this case, so there is nothing to wait for, and the default status must not
  // be read as an exit with 0.
  if (rc != 0) {
    outcome.start_error = std::strerror(rc);
    return outcome;
  }
  support::Waited waited = support::wait_with_deadline(pid, timeout);
  outcome.timed_out = waited.timed_out;
  outcome.status = waited.status;
  return outcome;
}

// The parameter is unsigned so that a byte such as 0x82 prints as "0x82" and is not widened as a
// negative number.
std::string hex(unsigned char b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}

// A line of a channel: [begin, end), its line end included.
struct Span {
  // Offsets into the bytes the line was split from, so a Span is of use only together with that
  // string. Those made by split_lines hold at least one byte.
  std::size_t begin, end;
};

// An LF under a wildcard does not end a line, as it stands for any byte. "a\nb" gives [0,2) and
// [2,3): a last line without LF still counts, and empty bytes give no lines at all.
std::vector<Span> split_lines(std::string_view bytes, const std::vector<bool>* any) {
  std::vector<Span> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (any == nullptr || !(*any)[i])) {
      lines.push_back({begin, i + 1});
      begin = i + 1;
    }
  }
  if (begin < bytes.size()) lines.push_back({begin, bytes.size()});
  return lines;
}

// The lengths must agree first, because a wildcard matches exactly one byte. The line ends belong
// to the spans, so "two" with CR LF and "two" with LF are different lines.
bool same_line(const Pattern& expected, Span e, std::string_view actual, Span a) {
  if (e.end - e.begin != a.end - a.begin) return false;
  for (std::size_t i = 0; i < e.end - e.begin; ++i)
    if (!expected.any[e.begin + i] && expected.bytes[e.begin + i] != actual[a.begin + i]) return false;
  return true;
}

// A line for the diff: its text between bars, then a mark for its line end.
std::string shown_line(std::string_view bytes, Span s, const std::vector<bool>* any, CodePage page) {
  // A CR or LF under a wildcard is not taken as a line end but stays in the text, where it shows
  // as "\?".
  auto plain = [&](std::size_t i) { return any == nullptr || !(*any)[i]; };
  std::size_t end = s.end;
  std::string mark = " (no line end)";
  if (end > s.begin && bytes[end - 1] == '\n' && plain(end - 1)) {
    if (end - 1 > s.begin && bytes[end - 2] == '\r' && plain(end - 2)) {
      end -= 2;
      mark = "⏎";
    } else {
      end -= 1;
      mark = "␊";
    }
  }
  // The line is cut before it is converted, so one huge line cannot flood the report. Of a line of
  // 1000 bytes the first 400 are shown, then "600 more bytes".
  constexpr std::size_t widest = 400;
  std::size_t length = end - s.begin;
  // The substring counts from 0 but the wildcards are indexed over the whole channel, so the
  // line's start goes along as their offset.
  std::string text = fixture_text(bytes.substr(s.begin, std::min(length, widest)), any, s.begin, page);
  if (length > widest) text += "… (" + std::to_string(length - widest) + " more bytes)";
  return "|" + text + "|" + mark;
}

// Line numbers count from 1, which leaves 0 free to mean that the line is missing on that side; it
// prints as five blanks. Number 12 is padded to "   12", and one with more than five digits widens
// the row.
std::string row(const char* tag, std::size_t expected_no, std::size_t actual_no, const std::string& text) {
  auto number = [](std::size_t n) {
    std::string s = n == 0 ? "" : std::to_string(n);
    return std::string(s.size() < 5 ? 5 - s.size() : 0, ' ') + s;
  };
  return std::string("  ") + tag + " " + number(expected_no) + " " + number(actual_no) + "  " + text + "\n";
}

// The index must lie inside the bytes; describe_difference checks that before it calls. An "A"
// comes out as its hex value 0x41 followed by the letter in quotes.
std::string byte_shown(std::string_view bytes, std::size_t i, CodePage page) {
  auto b = static_cast<unsigned char>(bytes[i]);
  std::string text = fixture_text(bytes.substr(i, 1), nullptr, 0, page);
  return hex(b) + " \"" + text + "\"";
}

// Every file and folder under `root`, relative, with whether it is a folder.
std::map<std::string, bool> listing(const fs::path& root) {
  std::map<std::string, bool> found;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    // symlink_status does not follow links, so a link to a folder is listed as not being a folder,
    // and the iterator does not go into it by default.
    bool folder = it->symlink_status().type() == fs::file_type::directory;
    found[it->path().lexically_relative(root).generic_string()] = folder;
  }
  return found;
}

// A name found in the run folder, for a message: UTF-8 as it stands, any
// other byte as \xHH, as `ls -b` would show it (a name left in a code page
// shows so).
std::string shown_path(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    auto b = static_cast<unsigned char>(name[i]);
    // A length of 0 means the byte must be escaped: it is a control character, DEL, or does not
    // start a valid UTF-8 character. The loop then moves on by one byte, so a broken name cannot
    // stall it.
    std::size_t n = b >= 0x20 && b != 0x7F ? support::utf8_length(name, i) : 0;
    if (n == 0) {
      out += support::hex_escape(b);
      ++i;
      continue;
    }
    out += name.substr(i, n);
    i += n;
  }
  return out;
}

// The "%g" format drops needless zeros: 10000 ms shows as "10" and 1500 ms as "1.5".
std::string seconds(std::chrono::milliseconds t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(t.count()) / 1000);
  return buf;
}

std::string signal_named(int sig) {
  // sigabbrev_np gives null for a number it has no name for, and then the bare number is returned.
  // Signal 11 on Linux reads "11 (SIGSEGV, Segmentation fault)".
  const char* abbrev = ::sigabbrev_np(sig);
  std::string name = std::to_string(sig);
  if (abbrev != nullptr) name += std::string(" (SIG") + abbrev + ", " + ::strsignal(sig) + ")";
  return name;
}

}  // namespace

// Gives an empty string when the output matches. Otherwise the text has three parts: where the
// first differing byte is, a line diff around it, and the actual output ready to paste into the
// fixture.
std::string describe_difference(std::string_view channel, CodePage page, const Pattern& expected,
                                std::string_view actual, std::string_view line_end) {
  std::string out;
  std::size_t d = expected.first_difference(actual);
  if (d == std::string::npos) return out;

  // The search goes back from the byte before d, so that an LF at d itself still belongs to the
  // line it ends. For d = 0 there is no byte before, and the next line sets the start to 0. With
  // an LF at 4 and d = 8 the line starts at 5, and the byte is number 4 in it.
  std::size_t line_start = actual.rfind('\n', d == 0 ? std::string_view::npos : d - 1);
  line_start = d == 0 || line_start == std::string_view::npos ? 0 : line_start + 1;
  // Lines are counted in the output and not in the fixture, so the number is the one on the "+"
  // side of the diff.
  std::size_t line_no = 1 + static_cast<std::size_t>(std::count(actual.begin(), actual.begin() + d, '\n'));
  out += std::string(channel) + " differs from the fixture at byte " + std::to_string(d) + " (line " +
         std::to_string(line_no) + ", byte " + std::to_string(d - line_start + 1) + " of the line): expected " +
         (d < expected.size() ? byte_shown(expected.bytes, d, page) : "the end") + ", got " +
         (d < actual.size() ? byte_shown(actual, d, page) : "the end of the output") + "\n";
  out += "  Shown as UTF-8 from " + std::string(page_name(page)) +
         ": - marks a line of the fixture, + a line of the output, each with its line number;\n"
         "  |...| encloses a line, ⏎ is CR LF, ␊ an LF without CR, \\xHH a byte that does not show, \\? any byte.\n";

  // Only the fixture side has wildcards; the output's bytes all stand for themselves, hence the
  // null pointer.
  std::vector<Span> e = split_lines(expected.bytes, &expected.any);
  std::vector<Span> a = split_lines(actual, nullptr);
  std::size_t prefix = 0;
  while (prefix < e.size() && prefix < a.size() && same_line(expected, e[prefix], actual, a[prefix])) ++prefix;

  // Three lines of context, then a longest-common-subsequence diff over a
  // window, so that one inserted or missing line shows as just that.
  constexpr std::size_t context = 3, window = 37;
  // The minimum keeps the unsigned subtraction from wrapping: a prefix of 10 starts at index 7, a
  // prefix of 1 at index 0. The lines before the difference pair up one to one, so both sides have
  // the same number.
  for (std::size_t i = prefix - std::min(prefix, context); i < prefix; ++i)
    out += row("  ", i + 1, i + 1, shown_line(expected.bytes, e[i], &expected.any, page));
  // The window bounds the table below at 38 by 38 entries, however long the output is.
  std::size_t ne = std::min(e.size() - prefix, window), na = std::min(a.size() - prefix, window);
  // lcs[i][j] is the largest number of lines that fixture and output can share from window lines i
  // and j onwards. The extra row and column stay 0 for a side that has run out, and the table is
  // filled from the end because each entry needs those after it.
  std::vector<std::vector<std::size_t>> lcs(ne + 1, std::vector<std::size_t>(na + 1, 0));
  for (std::size_t i = ne; i-- > 0;)
    for (std::size_t j = na; j-- > 0;)
      lcs[i][j] = same_line(expected, e[prefix + i], actual, a[prefix + j]) ? lcs[i + 1][j + 1] + 1
                                                                            : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  // The first line past the common prefix differs by definition, so the first marked row is the
  // one that gets ">".
  bool first = true;
  std::size_t i = 0, j = 0;
  // Walks the table from the start, passing over the line whose loss keeps more common lines. On a
  // tie the fixture's line goes first: for "two ", "three" against "two", "three" both ways keep
  // 1, so "- two " is printed before "+ two" and "three" then pairs up.
  while (i < ne || j < na) {
    std::size_t ei = prefix + i, aj = prefix + j;
    if (i < ne && j < na && same_line(expected, e[ei], actual, a[aj]) && lcs[i][j] == lcs[i + 1][j + 1] + 1) {
      out += row("  ", ei + 1, aj + 1, shown_line(expected.bytes, e[ei], &expected.any, page));
      ++i, ++j;
    } else if (i < ne && (j == na || lcs[i + 1][j] >= lcs[i][j + 1])) {
      out += row(first ? ">-" : " -", ei + 1, 0, shown_line(expected.bytes, e[ei], &expected.any, page));
      first = false;
      ++i;
    } else {
      out += row(first ? ">+" : " +", 0, aj + 1, shown_line(actual, a[aj], nullptr, page));
      first = false;
      ++j;
    }
  }
  // What lies beyond the window is only counted: 100 fixture lines with a prefix of 10 leave 100 -
  // 10 - 37 = 53.
  std::size_t more_e = e.size() - prefix - ne, more_a = a.size() - prefix - na;
  if (more_e + more_a > 0)
    out += "  ... then " + std::to_string(more_e) + " more lines in the fixture, " + std::to_string(more_a) +
           " more in the output\n";

  out += "The actual " + std::string(channel) + " in fixture syntax, between the scissors lines:\n";
  out += "--8<--\n" + fixture_body(actual, page, 300, line_end) + "--8<--\n";
  return out;
}

// Returns an empty list when the run fits the fixture. Checks go on after a failure so that one
// run tells everything, except where nothing sensible is left to compare: wrong program, failed
// start or runaway output.
std::vector<Problem> run_transcript(const Fixture& fx, const Program& program, std::chrono::milliseconds timeout) {
  std::vector<Problem> problems;
  if (fx.program != program.name) {
    problems.push_back({fx.run_line, "this fixture runs \"" + fx.program +
                                         "\", but it stands among the fixtures of \"" + program.name + "\""});
    return problems;
  }

  support::TempFolder temp("transcript");
  // The program works in a subfolder, while the files behind its standard descriptors lie beside
  // it. Otherwise the listing after the run would find them and report them as files the fixture
  // does not name.
  const fs::path run = temp.path() / "run";
  fs::create_directory(run);
  std::map<std::string, bool> expected;  // relative path -> is a folder
  // Naming sub/dir/a.txt also makes sub/dir and sub expected, as folders. The path must be
  // relative: the parent of "/" is "/" itself, and the loop would not end.
  auto with_parents = [&](const std::string& path, bool folder) {
    expected[path] = folder;
    for (fs::path p = fs::path(path).parent_path(); !p.empty(); p = p.parent_path())
      expected[p.generic_string()] = true;
  };
  for (const FileSection& folder : fx.folders) {
    fs::create_directories(run / folder.path);
    with_parents(folder.path, true);
  }
  for (const FileSection& given : fx.given) {
    fs::create_directories((run / given.path).parent_path());
    // The bytes are written as they stand, which works because a given section cannot hold
    // wildcards.
    support::write_file(run / given.path, given.body.bytes);
    with_parents(given.path, false);
  }
  // A report does not make its parent folders expected, so a folder that the program creates for
  // it needs its own section. emplace leaves an entry made above as it is, and an empty path is a
  // report outside the run folder.
  for (const FileSection& report : fx.reports)
    if (!report.path.empty()) expected.emplace(report.path, false);
  support::write_file(temp.path() / "stdin", fx.input);

  Outcome outcome = launch(program, fx.arguments, run, temp.path() / "stdin", temp.path() / "stdout",
                           temp.path() / "stderr", timeout);
  if (!outcome.start_error.empty()) {
    problems.push_back({fx.run_line, "cannot start " + program.executable.string() + ": " + outcome.start_error});
    return problems;
  }

  // Exit status
  if (outcome.timed_out) {
    // The time limit is tested before the signal because a program killed for running too long
    // would also count as ended by a signal. Only one of the three cases is reported.
    problems.push_back(
        {fx.run_line, "the program did not end within " + seconds(timeout) +
                          " s; its process group was killed (what it wrote until then is compared below)"});
  } else if (WIFSIGNALED(outcome.status)) {
    problems.push_back({fx.run_line, "the program was killed by signal " + signal_named(WTERMSIG(outcome.status))});
  } else if (WEXITSTATUS(outcome.status) != fx.exit_code) {
    problems.push_back({fx.exit_line, "exit code: expected " + std::to_string(fx.exit_code) + ", got " +
                                          std::to_string(WEXITSTATUS(outcome.status))});
  }

  // A channel as large as a test may write was stopped there (SIGXFSZ) by a
  // fault that loops writing: that is all there is to say of the run.
  for (const char* channel : {"stdout", "stderr"})
    if (fs::file_size(temp.path() / channel) >= support::largest_test_file) {
      problems.push_back({fx.run_line, "the program wrote " + std::to_string(fs::file_size(temp.path() / channel)) +
                                           " bytes to its " + channel +
                                           ", the most a test may write (tests/support/limits.h): a fault that "
                                           "loops writing?"});
      // Returning here keeps the oversized file from being read into memory and compared line by
      // line. A problem already noted, such as the signal, stays in the list.
      return problems;
    }

  // Console and standard error
  std::string console = support::read_file(temp.path() / "stdout");
  // A missing section leaves an empty pattern, so any output at all is a problem. With no header
  // to point to, it is put on the run line.
  if (!fx.console.matches(console))
    problems.push_back(
        {fx.console_line != 0 ? fx.console_line : fx.run_line,
         describe_difference("console (standard output)", CodePage::cp852, fx.console, console, fx.console_line_end)});
  std::string error = support::read_file(temp.path() / "stderr");
  if (!fx.error.matches(error))
    problems.push_back({fx.stderr_line != 0 ? fx.stderr_line : fx.run_line,
                        describe_difference("standard error", CodePage::cp852, fx.error, error, fx.error_line_end)});

  // The run folder: exactly the given files and folders and the reports.
  std::map<std::string, bool> found = listing(run);
  // This loop tells what is there but should not be, or is of the wrong kind. What should be there
  // but is not is left to the loops after it.
  for (const auto& [path, folder] : found) {
    auto it = expected.find(path);
    if (it != expected.end() && it->second == folder) continue;
    if (it != expected.end()) {
      problems.push_back({fx.run_line, "\"" + shown_path(path) + "\" is " + (folder ? "a folder" : "a file") +
                                           " after the run; the fixture has it as " +
                                           (it->second ? "a folder" : "a file")});
      continue;
    }
    // Only the topmost unexpected folder is told: if the run makes new/ and new/a.txt, the file is
    // passed over because its parent is not expected either.
    bool inside_unexpected = false;
    for (fs::path p = fs::path(path).parent_path(); !p.empty(); p = p.parent_path())
      if (!expected.contains(p.generic_string())) inside_unexpected = true;
    if (inside_unexpected) continue;  // told with its folder
    std::string message = "the run made " + std::string(folder ? "the folder" : "the file") + " \"" + shown_path(path) +
                          "\", which the fixture does not name";
    if (!folder) {
      std::string bytes = support::read_file(run / path);
      message += " (" + std::to_string(bytes.size()) + " bytes); its content as a report section:\n--8<--\n" +
                 fixture_body(bytes, CodePage::cp1250, 40) + "--8<--";
    }
    problems.push_back({fx.run_line, message});
  }
  // Returns true when the caller has no file to compare. If a folder stands where the file should
  // be it adds no problem, as the loop above has told of the wrong kind already.
  auto missing = [&](const FileSection& section, const char* what) {
    auto it = found.find(section.path);
    if (it != found.end() && !it->second) return false;
    if (it == found.end())
      problems.push_back({section.line, std::string(what) + " \"" + section.shown + "\" is not there after the run"});
    return true;
  };
  for (const FileSection& report : fx.reports) {
    if (report.path.empty() || missing(report, "the report file")) continue;
    std::string bytes = support::read_file(run / report.path);
    if (!report.body.matches(bytes))
      problems.push_back({report.line, describe_difference("report file \"" + report.shown + "\"", CodePage::cp1250,
                                                           report.body, bytes)});
  }
  for (const FileSection& given : fx.given) {
    // A report section for the same path takes the place of the given one: the given bytes are
    // then just the start, and the report says how the file must end up.
    bool reported =
        std::any_of(fx.reports.begin(), fx.reports.end(), [&](const FileSection& r) { return r.path == given.path; });
    if (reported || missing(given, "the given file")) continue;
    std::string bytes = support::read_file(run / given.path);
    if (!given.body.matches(bytes))
      problems.push_back(
          {given.line,
           "the given file \"" + given.shown + "\" was changed (add a report section for it if that is right)\n" +
               describe_difference("given file \"" + given.shown + "\"", CodePage::cp1250, given.body, bytes)});
  }
  // Only absence is checked here, since a file in the folder's place was told above as the wrong
  // kind. What the folder holds is covered by the listing.
  for (const FileSection& folder : fx.folders) {
    auto it = found.find(folder.path);
    if (it == found.end())
      problems.push_back({folder.line, "the folder \"" + folder.shown + "\" is not there after the run"});
  }
  return problems;
}

namespace {

class TranscriptTest : public testing::Test {
 public:
  TranscriptTest(Program program, fs::path file) : program_(std::move(program)), file_(std::move(file)) {}

  // Each problem becomes a failure of its own at its line in the fixture, so gtest's output leads
  // there and not to this source. These failures do not stop the test, so all of them are shown.
  void TestBody() override {
    Fixture fixture;
    try {
      fixture = read_fixture(file_);
    } catch (const FixtureError& e) {
      ADD_FAILURE() << "the fixture cannot be read:\n" << e.what();
      return;
    }
    for (const Problem& problem : run_transcript(fixture, program_))
      ADD_FAILURE_AT(fixture.file.c_str(), problem.line) << problem.message;
  }

 private:
  Program program_;
  fs::path file_;
};

// Stands in for an entry that cannot be run and fails with its message. It derives from
// TranscriptTest because gtest wants all tests of one suite to share a fixture class; the empty
// program and path are never used, as TestBody is replaced.
class Misplaced : public TranscriptTest {
 public:
  explicit Misplaced(std::string message) : TranscriptTest({}, {}), message_(std::move(message)) {}
  void TestBody() override { ADD_FAILURE() << message_; }

 private:
  std::string message_;
};

// The ranges are spelled out so that the answer does not depend on the locale. An empty name is
// refused too.
bool usable_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Works byte by byte: "a-b.c" becomes "a_b_c", and a letter that takes two bytes in UTF-8 becomes
// two underscores.
std::string usable(std::string name) {
  for (char& c : name)
    if (!usable_name(std::string_view(&c, 1))) c = '_';
  return name;
}

}  // namespace

// Each --launcher= adds one word, in order, while the last --executable= or --fixtures= wins.
// Anything else ends the process with status 2, so gtest's own flags have to be taken out of argv
// before this call.
Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    auto value = [&](std::string_view name) { return std::string(argument.substr(name.size())); };
    if (argument.starts_with("--launcher="))
      options.launcher.push_back(value("--launcher="));
    else if (argument.starts_with("--executable="))
      options.executable = value("--executable=");
    else if (argument.starts_with("--fixtures="))
      options.fixtures = value("--fixtures=");
    else {
      std::fprintf(stderr, "%s: unknown argument %s (--launcher=WORD, --executable=PATH, --fixtures=FOLDER)\n", argv[0],
                   argv[i]);
      std::exit(2);
    }
  }
  return options;
}

Program as_told(Program program, const Options& options) {
  // The launcher is replaced even when none was given, while the executable stays as it was unless
  // the option is set.
  program.launcher = options.launcher;
  if (!options.executable.empty()) {
    std::string path = options.executable;
    // Every "{}" is replaced: /b/{}/{} for sqmult gives /b/sqmult/sqmult. The search starts over
    // each time, so a program name that itself held "{}" would never let the loop end.
    for (std::size_t at; (at = path.find("{}")) != std::string::npos;) path.replace(at, 2, program.name);
    program.executable = path;
  }
  return program;
}

void register_transcripts(const Program& program, const fs::path& folder) {
  std::error_code ec;
  // A program without a fixture folder simply gets no tests. Passing the error code keeps a
  // missing folder from throwing.
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (!entry.path().filename().string().starts_with(".")) entries.push_back(entry.path());
  // A directory is read in no particular order; sorting makes the tests register in the same order
  // on each machine.
  std::sort(entries.begin(), entries.end());
  for (const fs::path& file : entries) {
    std::string name = file.filename().string();
    std::string stem = file.stem().string();
    std::string where = file.string();
    // A stray entry is registered as a failing test and not skipped, so a fixture with a mistyped
    // extension cannot go unnoticed.
    if (file.extension() != ".transcript" || !fs::is_regular_file(file)) {
      std::string message = where + ": not a fixture; the folder holds only <name>.transcript files";
      testing::RegisterTest(program.name.c_str(), ("not_a_fixture_" + usable(name)).c_str(), nullptr, nullptr, __FILE__,
                            __LINE__, [message]() -> TranscriptTest* { return new Misplaced(message); });
    } else if (!usable_name(stem)) {
      std::string message =
          where + ": a fixture's name may hold only letters, digits and underscores, as it names the test";
      testing::RegisterTest(program.name.c_str(), usable(stem).c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [message]() -> TranscriptTest* { return new Misplaced(message); });
    } else {
      // The lambda copies the program and the path because gtest calls it only when the tests run,
      // after this function has returned. Its declared return type is what tells gtest the fixture
      // class, so it must be the same in all three calls.
      testing::RegisterTest(program.name.c_str(), stem.c_str(), nullptr, nullptr, where.c_str(), 1,
                            [program, file]() -> TranscriptTest* { return new TranscriptTest(program, file); });
    }
  }
}

}  // namespace transcript
