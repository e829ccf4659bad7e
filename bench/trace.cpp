// Measures what trialdiv costs beyond writing its trace: runs trialdiv on one
// number and, in the same run, a baseline that only writes the same bytes the
// way the console channel must, then prints trialdiv's time as a ratio of the
// baseline's for each sink.
//
//   bench trace PATH-OF-TRIALDIV [N [RUNS]]
//
// Sinks: /dev/null and a regular file, where the console writes 128-byte
// blocks, and a pseudo-terminal, where it writes one line at a time while
// the other side is drained. Each time is the best of RUNS runs from fork to
// exit (the least disturbed by other work on the machine); trialdiv's
// includes starting the program, so the ratio errs against it. The pty has
// the settings openpty gives it, a terminal's defaults.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/benchmarks.h"
#include "bench/process.h"

namespace {

using bench::Child;
using bench::die;
using bench::memory_file;
using bench::write_all;

double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The bytes trialdiv writes, as it writes them to a file, and a line that
// says what they are.
std::string capture(int in, const Child& trialdiv, const std::string& n, int runs) {
  int captured = memory_file("");
  bench::timed_run(in, ::dup(captured), -1, trialdiv);
  std::string bytes = bench::read_all(captured);
  ::close(captured);
  std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  std::size_t trace = 0;
  for (std::size_t at = 0; (at = bytes.find("\r\n n/ = ", at)) != std::string::npos; at += 2) ++trace;
  std::printf("trialdiv on n = %s: %zu bytes, %zu lines, %zu trace lines; best of %d runs\n", n.c_str(), bytes.size(),
              lines, trace, runs);
  return bytes;
}

// The baselines write from a 128-byte buffer, as the console channel does:
// in full blocks off a terminal, and at every line end on a terminal.
void write_in_blocks(const std::string& bytes) {
  char block[128];
  for (std::size_t at = 0; at < bytes.size(); at += sizeof block) {
    std::size_t count = std::min(sizeof block, bytes.size() - at);
    std::memcpy(block, bytes.data() + at, count);
    write_all(1, block, count);
  }
}

void write_per_line(const std::string& bytes) {
  char block[128];
  std::size_t used = 0;
  for (char c : bytes) {
    block[used++] = c;
    if (c == '\n' || used == sizeof block) {
      write_all(1, block, used);
      used = 0;
    }
  }
  if (used > 0) write_all(1, block, used);
}

struct Sink {
  const char* name;
  std::function<void(int& out, int& drain)> open;
  const Child& baseline;
};

// RUNS pairs on one sink, trialdiv first in each; the best time of each side.
void measure(const Sink& sink, int in, const Child& trialdiv, int runs) {
  std::vector<double> ours, theirs;
  for (int r = 0; r < runs; ++r) {
    for (int which = 0; which < 2; ++which) {
      int out = -1, drain = -1;
      sink.open(out, drain);
      if (out < 0) die(sink.name);
      double t = bench::timed_run(in, out, drain, which == 0 ? trialdiv : sink.baseline).seconds;
      if (drain >= 0) ::close(drain);
      (which == 0 ? ours : theirs).push_back(t);
    }
  }
  double a = best(ours), b = best(theirs);
  std::printf("%-10s %12.1f %12.1f %8.3f\n", sink.name, a * 1000, b * 1000, a / b);
}

}  // namespace

int bench::trace(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench trace PATH-OF-TRIALDIV [N [RUNS]]\n");
    return 2;
  }
  const char* program = argv[1];
  std::string n = argc > 2 ? argv[2] : "999999999989";  // the largest prime below 10^12
  int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 11;

  // Enter at the pause, the number, no report file, Enter at the end.
  int in = memory_file("\n" + n + "\n\n\n");
  Child trialdiv = [program] {
    ::execl(program, program, static_cast<char*>(nullptr));
    _exit(5);
  };
  const std::string bytes = capture(in, trialdiv, n, runs);
  Child blocks = [&bytes] { write_in_blocks(bytes); };
  Child per_line = [&bytes] { write_per_line(bytes); };

  char file_name[] = "/tmp/trialdiv-bench-XXXXXX";
  const Sink sinks[] = {
      {"/dev/null", [](int& out, int&) { out = ::open("/dev/null", O_WRONLY); }, blocks},
      {"file", [&file_name](int& out, int&) { out = ::open(file_name, O_WRONLY | O_CREAT | O_TRUNC, 0600); }, blocks},
      {"pty",
       [](int& out, int& drain) {
         if (::openpty(&drain, &out, nullptr, nullptr, nullptr) < 0) die("openpty");
       },
       per_line},
  };
  int made = ::mkstemp(file_name);
  if (made < 0) die("mkstemp");
  ::close(made);

  std::printf("%-10s %12s %12s %8s\n", "sink", "trialdiv ms", "baseline ms", "ratio");
  for (const Sink& sink : sinks) measure(sink, in, trialdiv, runs);
  ::unlink(file_name);
  return 0;
}
