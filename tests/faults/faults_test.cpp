// Faults of the platform met by each program's real executable: a report
// file that cannot be made or written, a console that cannot be written,
// Ctrl+C in the middle of a run, and a line of 100 MB at a numeric prompt.
// Every run starts in a fresh folder of its own and is killed when it runs
// past its time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/faults/child.h"
#include "tests/faults/programs.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

// One run: the program in the folder run/ of a temporary folder, which keeps
// its standard output and error beside it.
struct Scene {
  TempFolder temp{"faults"};
  fs::path folder = temp.path() / "run";
  Scene() { fs::create_directory(folder); }

  Launch launch(const Program& p, int input) const { return p.launch(folder, temp.path(), input); }
  Ended run(const Program& p, std::string_view typed) const {
    Fd input = memory_input(typed);
    return run_child(launch(p, input.get()));
  }
  // The names in the run folder after the run.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }
};

const std::string remark = "megjegyzes";

// The console of a whole run with a report file, cut right after `text`
// (console bytes, the first time they stand after the report question):
// what a run that fails at that point must have shown.
std::string console_up_to(const Program& p, const std::string& text) {
  Scene scene;
  Ended whole = scene.run(p, p.typed_to_report() + "r.txt\n" + remark + "\n");
  EXPECT_TRUE(whole.exited(0)) << whole.how() << "\n" << whole.error;
  std::size_t question = whole.console.find(p.before_create);
  std::size_t at = whole.console.find(text, question);
  EXPECT_NE(at, std::string::npos) << "no " << last_line(text) << " on the console of a run with a report";
  return at == std::string::npos ? whole.console : whole.console.substr(0, at + text.size());
}

testing::AssertionResult ends_with_error(const Ended& ended, const Program& p, const std::string& message) {
  if (!ended.exited(1)) return testing::AssertionFailure() << ended.how() << ", expected exit code 1";
  auto report = parse_error_report(ended.error, p.name);
  if (!report) return testing::AssertionFailure() << "no well-formed error report on standard error: " << ended.error;
  if (report->kind != "IOError" || report->message != message)
    return testing::AssertionFailure() << "the error report says " << report->kind << ", \"" << report->message
                                       << "\"; expected IOError, \"" << message << "\"";
  return testing::AssertionSuccess();
}

class Faults : public testing::TestWithParam<Program> {};

std::string program_name(const testing::TestParamInfo<Program>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(EveryProgram, Faults, testing::ValuesIn(programs()), program_name);

// The file is made, the remark read, and the first block of the header
// fails: the run ends there, with nothing shown that was not written.
TEST_P(Faults, ReportOnAFullDeviceEndsAtItsFirstBlock) {
  const Program& p = GetParam();
  Scene scene;
  Ended ended = scene.run(p, p.typed_to_report() + "/dev/full\n" + remark + "\n\n");
  EXPECT_TRUE(ends_with_error(ended, p, "I/O error 28"));
  EXPECT_EQ(ended.console, console_up_to(p, p.before_header));
  EXPECT_TRUE(scene.files().empty());
}

// Refused file names: the run ends at the name, before the remark, and
// leaves nothing behind.
TEST_P(Faults, ReportThatCannotBeMadeEndsAtTheName) {
  const Program& p = GetParam();
  struct Case {
    const char* what;
    std::string name;
    const char* message;
  };
  std::vector<Case> cases = {{"a folder's name", "mappa", "File access denied"},
                             {"in a folder that is not writable", "r.txt", "File access denied"}};
  // Only a name of any length reaches the file system whole; the others are
  // cut first (below).
  if (p.name_limit == 0) cases.push_back({"a name of 4000 bytes", std::string(4000, 'a'), "Invalid filename"});

  const std::string expected_console = console_up_to(p, p.before_create);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    const bool folder_name = c.name == "mappa";
    if (folder_name) fs::create_directory(scene.folder / "mappa");
    Fd input = memory_input(p.typed_to_report() + c.name + "\n" + remark + "\n\n");
    Launch launch = scene.launch(p, input.get());
    if (!folder_name) {
      // Root writes whatever the permission bits say: then the program runs
      // as nobody, who may enter the folder but not write in it. Root of a
      // user namespace that maps no other user has no one to run it as, and
      // no folder is closed to it: there the program runs as root, and the
      // not writable folder is left out (the long name is refused before
      // the folder's bits count).
      fs::permissions(scene.folder, fs::perms(0555));
      launch.as_nobody = can_run_as_nobody();
      if (::geteuid() == 0 && !launch.as_nobody && c.name == "r.txt") {
        std::printf("(left out: %s, as root of a user namespace that maps no other user)\n", c.what);
        continue;
      }
    }
    Ended ended = run_child(launch);
    EXPECT_TRUE(ends_with_error(ended, p, c.message));
    EXPECT_EQ(ended.console, expected_console);
    EXPECT_EQ(scene.files(), folder_name ? std::vector<std::string>{"mappa"} : std::vector<std::string>{});
  }
}

// A name beyond the program's limit is cut to it, and the rest of its line
// is not taken for the remark: the file of the cut name holds the remark
// typed on the next line. (sqmult takes a name of any length: above.)
class NameLimits : public testing::TestWithParam<Program> {};

std::vector<Program> with_name_limit() {
  std::vector<Program> limited;
  for (const Program& p : programs())
    if (p.name_limit > 0) limited.push_back(p);
  return limited;
}
INSTANTIATE_TEST_SUITE_P(EveryProgram, NameLimits, testing::ValuesIn(with_name_limit()), program_name);

TEST_P(NameLimits, LongReportNameIsCutToTheLimit) {
  const Program& p = GetParam();
  Scene scene;
  Ended ended = scene.run(p, p.typed_to_report() + std::string(4000, 'a') + "\n" + remark + "\n\n");
  EXPECT_TRUE(ended.exited(0)) << ended.how() << "\n" << ended.error;
  EXPECT_TRUE(ended.console.ends_with(p.closing()));
  const std::string cut(p.name_limit, 'a');
  ASSERT_EQ(scene.files(), std::vector<std::string>{cut});
  std::string report = read_file(scene.folder / cut);
  EXPECT_NE(report.find(cp1250("Megjegyzés:")), std::string::npos);
  EXPECT_NE(report.find(remark), std::string::npos);
  EXPECT_EQ(report.find(cut + "a"), std::string::npos);
}

// The error report names the program by the file name it was started
// under, without its folders, even where that is not the program's own
// name: a copy named otherwise, started without arguments.
TEST_P(Faults, ErrorReportNamesTheProgramAsItWasStarted) {
  const Program& p = GetParam();
  Scene scene;
  Fd input = memory_input(p.typed_to_report() + "/dev/full\n" + remark + "\n\n");
  Launch launch = scene.launch(p, input.get());
  launch.argv0 = "/opt/gyakorlo/" + p.name + "-masolat";
  Ended ended = run_child(launch);
  EXPECT_TRUE(ended.exited(1)) << ended.how();
  EXPECT_TRUE(parse_error_report(ended.error, p.name + "-masolat")) << ended.error;
}

// A console that cannot be written ends the run at its first block, in the
// opening, with the platform's error number; no report is made.
TEST_P(Faults, ConsoleThatCannotBeWrittenEndsTheRun) {
  const Program& p = GetParam();
  struct Case {
    const char* what;
    Output output;
    const char* message;
  };
  for (const Case& c : {Case{"standard output closed", Output::closed, "I/O error 9"},
                        Case{"standard output on /dev/full", Output::full, "I/O error 28"}}) {
    SCOPED_TRACE(c.what);
    Scene scene;
    Fd input = memory_input(p.typed_to_report() + "r.txt\n" + remark + "\n\n");
    Launch launch = scene.launch(p, input.get());
    launch.output = c.output;
    Ended ended = run_child(launch);
    EXPECT_TRUE(ends_with_error(ended, p, c.message));
    EXPECT_TRUE(scene.files().empty());
  }
}

// With standard error closed, the report file is opened where standard error
// would be, unless the frame keeps it off the standard descriptors: the
// error report would then be written into the report. remdiv is the one
// program whose computation can fail once its report is open: here its
// first elimination overflows.
TEST(ErrorClosed, ErrorReportNeverLandsInTheReportFile) {
  const Program& p = program("remdiv");
  Scene scene;
  Fd input = memory_input("\n2\n1\n0\n0\n1\n2e-10\n1e300\nrep.txt\n" + remark + "\n");
  Launch launch = scene.launch(p, input.get());
  launch.error_closed = true;
  Ended ended = run_child(launch);
  EXPECT_TRUE(ended.exited(1)) << ended.how();
  EXPECT_FALSE(ended.console.ends_with(p.closing()));
  ASSERT_EQ(scene.files(), std::vector<std::string>{"rep.txt"});
  std::string report = read_file(scene.folder / "rep.txt");
  EXPECT_EQ(report.find("Exception"), std::string::npos)
      << report.substr(report.size() - std::min<std::size_t>(report.size(), 120));
  EXPECT_EQ(report.size() % 128, 0u) << report.size() << " bytes";
}

// A line of 100 MB at a numeric prompt is read as it comes: the memory the
// program takes does not grow with it. The peak is the program's own
// (ru_maxrss of the program alone, through the peak_memory helper).
TEST_P(Faults, LineOf100MegabytesKeepsMemorySmall) {
  const Program& p = GetParam();
  constexpr std::size_t half = 50u << 20;
  constexpr long bound_kb = 32 * 1024;
  struct Case {
    const char* what;
    std::string before, answer;
    char filler;
    bool ends_normally;
  };
  // Blanks before the answer are skipped like any whitespace; digits after
  // it are the rest of the line, discarded. Digits alone are one token, cut
  // at its limit: a whole number of 32 digits does not fit and ends the run
  // once its line is skipped; a real of 64 digits is about 10^64, read as
  // any other answer.
  const std::string answer = p.to_report[p.numeric_line];
  for (const Case& c : {Case{"blanks, the answer, then digits", std::string(half, ' '), answer + " ", '7', true},
                        Case{"one number of 100 MB", "", "", '9', p.numeric_line_is_real}}) {
    SCOPED_TRACE(c.what);
    Scene scene;
    Fd input = memory_input("");
    for (std::size_t i = 0; i < p.numeric_line; ++i) write_all(input.get(), p.to_report[i] + "\n");
    write_all(input.get(), c.before + c.answer);
    const std::string block(1u << 20, c.filler);
    for (std::size_t written = c.before.size() + c.answer.size(); written < 2 * half; written += block.size())
      write_all(input.get(), block);
    write_all(input.get(), "\n");
    for (std::size_t i = p.numeric_line + 1; i < p.to_report.size(); ++i) write_all(input.get(), p.to_report[i] + "\n");
    write_all(input.get(), "\n");  // no report file
    ASSERT_EQ(::lseek(input.get(), 0, SEEK_SET), 0);

    Launch launch = scene.launch(p, input.get());
    launch.peak_helper = PEAK_MEMORY_PATH;
    launch.timeout = std::chrono::seconds(60);
    Ended ended = run_child(launch);
    if (c.ends_normally) {
      EXPECT_TRUE(ended.exited(0)) << ended.how() << "\n" << ended.error;
      EXPECT_TRUE(ended.console.ends_with(p.closing())) << last_line(ended.console);
    } else {
      EXPECT_TRUE(ends_with_error(ended, p, "Invalid numeric input"));
    }
    ASSERT_GT(ended.peak_kb, 0);
    EXPECT_LT(ended.peak_kb, bound_kb);
    std::printf("%s, %s: peak %ld KB\n", p.name.c_str(), c.what, ended.peak_kb);
    RecordProperty(std::string(c.ends_normally ? "peak_kb_answer" : "peak_kb_number"), std::to_string(ended.peak_kb));
  }
}

// The report name and the remark, each a line of 100 MB: the memory the
// program takes does not grow with them. A name is kept only as far as a
// path can be long, which refuses it as the whole line would be (sqmult
// takes names of any length; the others cut it to their limit); a remark
// longer than that reaches the report as it is read, whole where the
// program has no limit (sqmult), cut to the limit elsewhere.
TEST_P(Faults, TextAnswersOf100MegabytesKeepMemorySmall) {
  const Program& p = GetParam();
  constexpr std::size_t size = 100u << 20;
  constexpr long bound_kb = 32 * 1024;
  auto run_with = [&](const std::string& name, std::size_t long_line_at, const std::string& remark) {
    Scene scene;
    Fd input = memory_input("");
    write_all(input.get(), p.typed_to_report());
    const std::string lines[] = {name, remark};
    for (std::size_t i = 0; i < 2; ++i) {
      if (i == long_line_at) {
        const std::string block(1u << 20, lines[i][0]);
        for (std::size_t written = 0; written < size; written += block.size()) write_all(input.get(), block);
        write_all(input.get(), "\n");
      } else {
        write_all(input.get(), lines[i] + "\n");
      }
    }
    write_all(input.get(), "\n");
    EXPECT_EQ(::lseek(input.get(), 0, SEEK_SET), 0);
    Launch launch = scene.launch(p, input.get());
    launch.peak_helper = PEAK_MEMORY_PATH;
    launch.timeout = std::chrono::seconds(60);
    launch.file_size_limit = 2 * size;  // the report takes the whole remark
    Ended ended = run_child(launch);
    std::vector<std::string> files = scene.files();
    std::string report = files.size() == 1 ? read_file(scene.folder / files[0]) : "";
    EXPECT_GT(ended.peak_kb, 0);
    EXPECT_LT(ended.peak_kb, bound_kb);
    if (long_line_at < 2)
      std::printf("%s, a line of 100 MB for the %s: peak %ld KB\n", p.name.c_str(),
                  long_line_at == 0 ? "name" : "remark", ended.peak_kb);
    return std::make_tuple(ended, files, report);
  };

  {
    SCOPED_TRACE("the remark");
    const auto [short_run, short_files, short_report] = run_with("r.txt", 2, "x");
    const auto [ended, files, report] = run_with("r.txt", 1, "x");
    EXPECT_TRUE(ended.exited(0)) << ended.how() << "\n" << ended.error;
    EXPECT_TRUE(ended.console.ends_with(p.closing())) << last_line(ended.console);
    ASSERT_EQ(files, std::vector<std::string>{"r.txt"});
    // The report of the same run with the remark "x", that one x standing
    // for the remark as kept.
    const std::size_t label = short_report.find(cp1250("Megjegyzés:"));
    ASSERT_NE(label, std::string::npos);
    const std::size_t x = short_report.find('x', label);
    std::string expected = short_report;
    expected.replace(x, 1, std::string(p.remark_limit == 0 ? size : p.remark_limit, 'x'));
    EXPECT_EQ(report.size(), expected.size());
    EXPECT_TRUE(report == expected) << "the report departs from the remark typed";
  }
  {
    SCOPED_TRACE("the name");
    const auto [ended, files, report] = run_with("a", 0, remark);
    if (p.name_limit == 0) {
      EXPECT_TRUE(ends_with_error(ended, p, "Invalid filename"));
      EXPECT_TRUE(files.empty());
    } else {
      EXPECT_TRUE(ended.exited(0)) << ended.how() << "\n" << ended.error;
      EXPECT_EQ(files, std::vector<std::string>{std::string(p.name_limit, 'a')});
      EXPECT_NE(report.find(remark), std::string::npos);
    }
  }
}

// Ctrl+C while trialdiv shows its trace, after a report was opened: the
// process dies of the signal at once, and the report keeps only the whole
// 128-byte blocks written out before it.
TEST(Interrupt, DuringTheTraceLeavesWholeBlocksInTheReport) {
  const Program& p = program("trialdiv");
  Scene scene;
  // The smallest prime above 10^14: its trace of 5*10^6 lines takes about a
  // second, long enough to be met in its midst, short enough to end soon if
  // the signal did not end it.
  Fd input = memory_input("\n100000000000031\nr.txt\n" + remark + "\n");
  Launch launch = scene.launch(p, input.get());
  const std::string trace = cp852(" n/ = ");
  const fs::path console = scene.temp.path() / "stdout";
  bool sent = false;
  launch.while_running = [&](pid_t pid) {
    if (sent) return;
    // The trace begins within the first few kilobytes; the file grows faster
    // than it could be read whole.
    char start[16384];
    std::ifstream in(console, std::ios::binary);
    in.read(start, sizeof start);
    if (std::string_view(start, static_cast<std::size_t>(in.gcount())).find(trace) != std::string_view::npos) {
      ::kill(pid, SIGINT);
      sent = true;
    }
  };
  launch.timeout = std::chrono::seconds(20);
  Ended ended = run_child(launch);
  ASSERT_TRUE(sent) << "the trace did not begin: " << ended.how() << "\n" << last_line(ended.console);
  EXPECT_TRUE(ended.killed_by(SIGINT)) << ended.how();
  EXPECT_EQ(ended.console.find(p.closing()), std::string::npos);

  ASSERT_EQ(scene.files(), std::vector<std::string>{"r.txt"});
  std::string report = read_file(scene.folder / "r.txt");
  EXPECT_GT(report.size(), 0u);
  EXPECT_EQ(report.size() % 128, 0u) << report.size() << " bytes";
  EXPECT_TRUE(report.starts_with(cp1250(" filenév: r.txt\r\n")));
}

}  // namespace
}  // namespace faults
