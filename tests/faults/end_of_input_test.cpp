// End of input at every read of every program. The typed input of each of a
// program's transcripts is cut at every line boundary, and, as a second run,
// has CTRL+Z (byte 26) inserted there. Every run must end by itself: through
// its closing (or crtmul's immediate end) with exit code 0, or with a
// well-formed error report, exit code 1, saying "Read beyond end of file"
// where a question asked again met the end (with its prompt shown last), or
// what the whole input itself ends with.
//
// Nothing after CTRL+Z is ever read, so the run with it inserted must do
// exactly what the run cut there does. The input comes through a pipe: after
// a cut its writing end is closed; after CTRL+Z it stays open, so a read past
// the end of what was typed would wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/child.h"
#include "tests/faults/programs.h"
#include "tests/transcript_harness/fixture.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

// The message of the error report a fixture expects, when it expects one.
std::string own_message(const transcript::Fixture& fx) {
  if (fx.exit_code != 1) return "";
  const std::string& report = fx.error.bytes;
  std::size_t first = report.find("\r\n");
  std::size_t second = first == std::string::npos ? first : report.find("\r\n", first + 2);
  if (second == std::string::npos) return "";
  std::string message = report.substr(first + 2, second - first - 2);
  if (message.ends_with('.')) message.pop_back();
  return message;
}

// What is wrong with a run's end; empty when it ended as it may.
std::string judge(const Program& p, const Ended& ended, const std::string& fixture_message) {
  const std::string console = "; the console ends with " + last_line(ended.console);
  if (ended.timed_out) return "the run did not end by itself (it waited or looped)" + console;
  if (ended.exited(0)) {
    if (!ended.error.empty()) return "exit code 0, yet standard error holds: " + ended.error;
    const bool closed = ended.console.ends_with(p.closing());
    const bool step_limit = p.name == "crtmul" && ended.console.ends_with(cp852(" túl sok lépés\r\n"));
    if (!closed && !step_limit) return "exit code 0 without the closing" + console;
    return "";
  }
  if (!ended.exited(1)) return ended.how() + console;
  auto report = parse_error_report(ended.error, p.name);
  if (!report) return "exit code 1 without a well-formed error report: \"" + ended.error + "\"" + console;
  if (ended.console.find(p.closing()) != std::string::npos) return "the error report came after the closing";
  if (report->message == "Read beyond end of file") {
    if (report->kind != "IOError") return "\"Read beyond end of file\" as " + report->kind;
    // The refusal and the repeated prompt are shown before the read.
    if (ended.console.ends_with("\r\n")) return "\"Read beyond end of file\" without a prompt shown last" + console;
    return "";
  }
  if (report->message == fixture_message) return "";
  return "the error report says \"" + report->message + "\", which the input does not call for" + console;
}

struct Cut {
  std::size_t at;  // byte position in the typed input
  bool ctrl_z;     // CTRL+Z inserted there, the rest kept after it
};

// How a run ended and the files it left in its folder.
struct Outcome {
  Ended ended;
  std::map<std::string, std::string> files;  // path in the run folder -> bytes
  std::string trouble;                       // why the run could not be made
};

// trialdiv's time used may differ between two runs; every other byte must not.
std::string without_time(std::string bytes) {
  for (const std::string& label : {cp852(" felhasznált idő: "), cp1250(" felhasznált idő: ")})
    for (std::size_t at = bytes.find(label); at != std::string::npos; at = bytes.find(label, at + 1))
      bytes.replace(at + label.size(), std::min<std::size_t>(6, bytes.size() - at - label.size()), "??????");
  return bytes;
}

// Where two runs' outcomes differ; empty when they agree.
std::string difference(const Outcome& a, const Outcome& b) {
  if (a.ended.timed_out != b.ended.timed_out || a.ended.status != b.ended.status)
    return b.ended.how() + " against " + a.ended.how();
  if (without_time(a.ended.console) != without_time(b.ended.console))
    return "the console differs; it ends with " + last_line(b.ended.console) + " against " + last_line(a.ended.console);
  if (a.ended.error != b.ended.error) return "standard error differs: \"" + b.ended.error + "\"";
  std::set<std::string> names;
  for (const auto& f : a.files) names.insert(f.first);
  for (const auto& f : b.files) names.insert(f.first);
  for (const std::string& name : names) {
    auto x = a.files.find(name), y = b.files.find(name);
    if (x == a.files.end() || y == b.files.end()) return "the file \"" + name + "\" is left by one run only";
    if (without_time(x->second) != without_time(y->second)) return "the file \"" + name + "\" differs";
  }
  return "";
}

Outcome run_cut(const Program& p, const transcript::Fixture& fx, Cut cut) {
  TempFolder temp{"faults"};
  const fs::path folder = temp.path() / "run";
  fs::create_directory(folder);
  for (const transcript::FileSection& f : fx.folders) fs::create_directories(folder / f.path);
  for (const transcript::FileSection& g : fx.given) {
    fs::create_directories((folder / g.path).parent_path());
    support::write_file(folder / g.path, g.body.bytes);
  }

  std::string typed = fx.input.substr(0, cut.at);
  if (cut.ctrl_z) typed += '\x1a' + fx.input.substr(cut.at);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
  Fd reading(ends[0]), writing(ends[1]);
  // Typed inputs are small: the pipe holds them whole.
  if (typed.size() >= 65536) throw std::runtime_error("typed input larger than a pipe holds");
  write_all(writing.get(), typed);
  if (!cut.ctrl_z) writing.reset();

  Launch launch = p.launch(folder, temp.path(), reading.get());
  launch.timeout = std::chrono::seconds(3);
  launch.file_size_limit = 4u << 20;  // a whole run writes far less
  Outcome outcome{run_child(launch), {}, {}};
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      outcome.files[entry.path().lexically_relative(folder).string()] = read_file(entry.path());
  return outcome;
}

class EndOfInput : public testing::TestWithParam<Program> {};

std::string program_name(const testing::TestParamInfo<Program>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(EveryProgram, EndOfInput, testing::ValuesIn(programs()), program_name);

TEST_P(EndOfInput, EveryReadEndsTheRunByItself) {
  const Program& p = GetParam();
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(FIXTURE_ROOT) / p.name))
    if (entry.path().extension() == ".transcript") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());

  // Every distinct run once (many fixtures begin alike), a few at a time;
  // then each is judged, and each CTRL+Z run compared with its cut.
  struct Job {
    const transcript::Fixture* fx;
    std::string message;
    Cut cut;
    std::size_t line;
    std::size_t run;      // its outcome, in `outcomes`
    std::size_t cut_run;  // for a CTRL+Z run, the outcome of its cut
  };
  std::vector<transcript::Fixture> fixtures;
  for (const fs::path& file : files) fixtures.push_back(transcript::read_fixture(file));
  std::vector<Job> jobs;
  std::map<std::string, std::size_t> runs;
  for (std::size_t f = 0; f < fixtures.size(); ++f) {
    const transcript::Fixture& fx = fixtures[f];
    const std::string message = own_message(fx);
    const std::string same = (!fx.given.empty() || !fx.folders.empty() ? fx.file : "") + '\0' + message + '\0';
    std::vector<std::size_t> boundaries = {0};
    for (std::size_t i = 0; i < fx.input.size(); ++i)
      if (fx.input[i] == '\n') boundaries.push_back(i + 1);
    for (std::size_t line = 0; line < boundaries.size(); ++line) {
      const std::size_t at = boundaries[line];
      const std::string cut_key = same + "cut\0" + fx.input.substr(0, at);
      const std::string ctrl_z_key = same + "ctrl_z\0" + fx.input.substr(0, at) + '\x1a' + fx.input.substr(at);
      if (runs.contains(ctrl_z_key)) continue;
      auto [cut_run, new_cut] = runs.emplace(cut_key, runs.size());
      if (new_cut) jobs.push_back({&fx, message, {at, false}, line, cut_run->second, 0});
      jobs.push_back(
          {&fx, message, {at, true}, line, runs.emplace(ctrl_z_key, runs.size()).first->second, cut_run->second});
    }
  }

  std::vector<Outcome> outcomes(runs.size());
  std::atomic<std::size_t> next = 0;
  auto worker = [&] {
    for (std::size_t j; (j = next++) < jobs.size();) {
      try {
        outcomes[jobs[j].run] = run_cut(p, *jobs[j].fx, jobs[j].cut);
      } catch (const std::exception& e) {
        outcomes[jobs[j].run].trouble = e.what();
      }
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) workers.emplace_back(worker);
  for (std::thread& t : workers) t.join();

  for (const Job& job : jobs) {
    const Outcome& outcome = outcomes[job.run];
    std::string problem = outcome.trouble.empty() ? judge(p, outcome.ended, job.message) : outcome.trouble;
    if (problem.empty() && job.cut.ctrl_z) {
      std::string differs = difference(outcomes[job.cut_run], outcome);
      if (!differs.empty()) problem = "the run differs from the one whose input ends there: " + differs;
    }
    if (!problem.empty())
      ADD_FAILURE() << fs::path(job.fx->file).filename().string() << ", after " << job.line << " typed line(s) (byte "
                    << job.cut.at << "), " << (job.cut.ctrl_z ? "CTRL+Z inserted there" : "input ends there") << ": "
                    << problem;
  }
  RecordProperty("runs", std::to_string(runs.size()));
}

}  // namespace
}  // namespace faults
