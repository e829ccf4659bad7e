#include "tests/support/limits.h"

#include <cstdio>
#include <cstdlib>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <new>
#include <string>
#endif

namespace support {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

// The process's data now (VmData: its heap and private writable mappings,
// what RLIMIT_DATA counts), in bytes; 0 when it cannot be told.
std::uint64_t data_now() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmData:")) return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
  return 0;
}

// Lowers the soft limit; the hard one stays, so that a test may set a
// smaller limit for a program it starts.
void lower(int resource, std::uint64_t limit) {
  rlimit now{};
  if (::getrlimit(resource, &now) != 0 || (now.rlim_cur != RLIM_INFINITY && now.rlim_cur <= limit)) return;
  if (now.rlim_max != RLIM_INFINITY && now.rlim_max < limit) limit = now.rlim_max;
  now.rlim_cur = limit;
  ::setrlimit(resource, &now);
}

void out_of_test_memory() {
  constexpr char message[] =
      "this test took more memory than a test may (tests/support/limits.h): a fault that loops?\n";
  [[maybe_unused]] auto written = ::write(2, message, sizeof message - 1);
  std::abort();
}

}  // namespace

void limit_what_a_test_takes() {
  ::signal(SIGXFSZ, SIG_IGN);
  lower(RLIMIT_FSIZE, largest_test_file);
  if (std::uint64_t data = data_now(); data != 0) lower(RLIMIT_DATA, data + most_test_memory);
  std::set_new_handler(out_of_test_memory);
}

#else

void limit_what_a_test_takes() {}

#endif

void check_within_limit(std::uint64_t bytes, std::string_view what) {
  if (bytes < largest_test_file) return;
  std::fprintf(stderr,
               "%.*s: %llu bytes, the most a test may write (tests/support/limits.h): a fault that loops writing?\n",
               static_cast<int>(what.size()), what.data(), static_cast<unsigned long long>(bytes));
  std::abort();
}

}  // namespace support
