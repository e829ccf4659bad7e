/*
 * Runs a program routine on memory files in place of its standard streams, then reads back what it
 * wrote. Sizes are checked before the contents are read, so a runaway output is never loaded.
 */
#include "tests/support/in_memory_run.h"

#include <unistd.h>

#include "tests/support/limits.h"

namespace frame::testing {

namespace {

// Leaves the offset at the end; read_all goes back to the start itself.
std::uint64_t size_of(int fd) { return static_cast<std::uint64_t>(::lseek(fd, 0, SEEK_END)); }

}  // namespace

std::string read_all(int fd) {
  std::string out;
  ::lseek(fd, 0, SEEK_SET);
  char buf[1 << 16];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

MemoryConsole::MemoryConsole() : fd_(memory_file("")) { channel_.attach(fd_, false); }

MemoryConsole::~MemoryConsole() { ::close(fd_); }

std::string MemoryConsole::text() {
  channel_.flush_all();
  support::check_within_limit(size_of(fd_), "a memory console");
  // Reading to the end leaves the offset there, so later output is appended and text() may be
  // called again.
  return read_all(fd_);
}

Outcome run_in_memory(const ProgramTexts& texts, void (*routine)(Run&), std::string_view typed, std::string_view argv0,
                      Channel::Opener open_report) {
  int in = memory_file(typed), out = memory_file(""), err = memory_file("");
  int code = run_program(texts, routine, argv0, Descriptors{in, out, err, open_report});
  support::check_within_limit(size_of(out), "the run's console");
  support::check_within_limit(size_of(err), "the run's standard error");
  Outcome o{code, read_all(out), read_all(err)};
  ::close(in);
  ::close(out);
  ::close(err);
  return o;
}

}  // namespace frame::testing
