// What a whole run of a program costs beyond the least any process pays for
// the same work: each program runs its worked example (its typed input from
// a file, the console to /dev/null, its report file made where the example
// makes one) and, in turn with it, a bare C program (bare.c, linked as the
// programs are, the C++ runtime and libm loaded) that reads the same input
// in 128-byte blocks, writes one line and, where the example makes a report,
// creates a file of 1 KiB. Both run in a folder of their own,
// emptied after every run.
//
//   bench start BARE RUNS EXECUTABLE INPUT [EXECUTABLE INPUT]...
//
// For each example: the median time of each from fork to exit, the median of
// the RUNS ratios of a run of the program to the bare run beside it (pairs
// keep the ratio true while the machine's speed drifts), and the program's
// largest peak resident memory.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bench/benchmarks.h"
#include "bench/process.h"

namespace {

namespace fs = std::filesystem;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string file_content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) bench::die(path.c_str());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files a run left in `folder`, which is then emptied.
std::vector<std::string> take_files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  fs::remove_all(folder);
  fs::create_directory(folder);
  return names;
}

// `executable` with `arguments`, run in `folder`.
bench::Child command(const fs::path& folder, const std::string& executable, const std::vector<std::string>& arguments) {
  return [folder, executable, arguments] {
    if (::chdir(folder.c_str()) != 0) _exit(6);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(executable.c_str(), argv.data());
    _exit(5);
  };
}

struct Figures {
  double program_ms, bare_ms, ratio;
  long peak_kilobytes;
  bool report;
};

Figures measure(const std::string& bare, int runs, const std::string& executable, const fs::path& input,
                const fs::path& folder) {
  int in = bench::memory_file(file_content(input));
  auto console = [] {
    int fd = ::open("/dev/null", O_WRONLY);
    if (fd < 0) bench::die("/dev/null");
    return fd;
  };
  // A first run, not counted, tells whether the example makes a report.
  const bench::Child program = command(folder, executable, {});
  bench::timed_run(in, console(), -1, program);
  const std::vector<std::string> made = take_files(folder);
  const bench::Child floor =
      command(folder, bare, made.empty() ? std::vector<std::string>{} : std::vector{made.front()});

  std::vector<double> ours, theirs, ratios;
  long peak = 0;
  for (int r = 0; r < runs; ++r) {
    bench::Ended a = bench::timed_run(in, console(), -1, program);
    take_files(folder);
    bench::Ended b = bench::timed_run(in, console(), -1, floor);
    take_files(folder);
    ours.push_back(a.seconds);
    theirs.push_back(b.seconds);
    ratios.push_back(a.seconds / b.seconds);
    peak = std::max(peak, a.peak_kilobytes);
  }
  ::close(in);
  return {median(ours) * 1000, median(theirs) * 1000, median(ratios), peak, !made.empty()};
}

}  // namespace

int bench::start(int argc, char** argv) {
  if (argc < 5 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: bench start BARE RUNS EXECUTABLE INPUT [EXECUTABLE INPUT]...\n");
    return 2;
  }
  const std::string bare = fs::absolute(argv[1]);
  int runs = std::max(1, std::atoi(argv[2]));
  std::string folder_name = (fs::temp_directory_path() / "bench-start-XXXXXX").string();
  if (::mkdtemp(folder_name.data()) == nullptr) die("mkdtemp");
  const fs::path folder = folder_name;

  std::vector<std::string> names;
  std::size_t width = std::string_view("program/example").size();
  for (int i = 3; i + 1 < argc; i += 2) {
    names.push_back(fs::path(argv[i]).filename().string() + "/" + fs::path(argv[i + 1]).filename().string());
    width = std::max(width, names.back().size());
  }
  const int w = static_cast<int>(width);
  std::printf("%-*s %6s %10s %8s %6s %9s\n", w, "program/example", "report", "program ms", "bare ms", "ratio",
              "peak KiB");
  for (int i = 3; i + 1 < argc; i += 2) {
    Figures f = measure(bare, runs, fs::absolute(argv[i]), argv[i + 1], folder);
    std::printf("%-*s %6s %10.3f %8.3f %6.3f %9ld\n", w, names[static_cast<std::size_t>(i - 3) / 2].c_str(),
                f.report ? "yes" : "no", f.program_ms, f.bare_ms, f.ratio, f.peak_kilobytes);
    std::fflush(stdout);
  }
  fs::remove_all(folder);
  return 0;
}
