// What both benchmarks do with processes: start one with its standard
// streams set up, wait for its end, and tell how long it took from fork to
// exit and how much memory it held at its peak.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace bench {

[[noreturn]] void die(const char* what);

// Writes all of the bytes, or ends the process (a benchmark's child).
void write_all(int fd, const char* bytes, std::size_t count);

// A file in memory that holds `bytes`, and its whole content read back.
int memory_file(const std::string& bytes);
std::string read_all(int fd);

// The child's side of a run: what it does with its standard streams set up.
using Child = std::function<void()>;

struct Ended {
  double seconds;       // from fork to the child's exit
  long peak_kilobytes;  // the child's peak resident memory
};

// Runs `child` in a forked process with standard input `in` (rewound) and
// standard output `out`, which it closes; when `drain` is a pty's master,
// reads it empty while the child runs (the child's copy of the other side is
// then the last one, so the master reports EIO once the child has exited).
// A run that does not exit with 0 ends the benchmark.
Ended timed_run(int in, int out, int drain, const Child& child);

}  // namespace bench
