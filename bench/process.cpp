/*
 * Forks, times and reaps one child per call, and keeps bytes in memory files that can serve as its
 * standard input or output. The parent drops its copy of the output before draining, and stops the
 * clock only once the child is reaped.
 */
#include "bench/process.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

void die(const char* what) {
  std::perror(what);
  std::exit(2);
}

void write_all(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(3);
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

int memory_file(const std::string& bytes) {
  int fd = ::memfd_create("bench", 0);
  if (fd < 0) die("memfd_create");
  write_all(fd, bytes.data(), bytes.size());
  return fd;
}

std::string read_all(int fd) {
  std::string out;
  ::lseek(fd, 0, SEEK_SET);
  std::vector<char> buf(1 << 20);
  for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) out.append(buf.data(), static_cast<std::size_t>(n));
  return out;
}

// Every child reading `in` moves the one offset they share, so without the rewind a second run
// would find its input already used up.
Ended timed_run(int in, int out, int drain, const Child& child) {
  ::lseek(in, 0, SEEK_SET);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) _exit(4);
    ::close(out);
    if (drain >= 0) ::close(drain);
    child();
    // _exit leaves stdio buffers inherited from the parent unflushed, so pending output is not
    // printed twice.
    _exit(0);
  }
  ::close(out);
  // Left unread, a full pty would block the child's writes and the wait below would not end.
  if (drain >= 0) {
    std::vector<char> buf(1 << 16);
    for (;;) {
      ssize_t n = ::read(drain, buf.data(), buf.size());
      if (n > 0) continue;
      if (n < 0 && errno == EINTR) continue;
      break;  // EIO: the child closed its side
    }
  }
  int status = 0;
  rusage usage{};
  // wait4 gives this child's usage alone, so earlier runs cannot raise the peak.
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "a run failed (status %d)\n", status);
    std::exit(2);
  }
  return {seconds, usage.ru_maxrss};
}

}  // namespace bench
