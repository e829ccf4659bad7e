// memfd_create for the unit tests under node, where the C library declares
// it and no system gives it: a new file in /tmp, removed when the test
// program ends. Node's file system in emscripten makes a duplicate of a
// descriptor by opening the file again by its name and flags, so the file
// keeps its name while the test runs and is open without O_CREAT or O_EXCL.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& made_files() {
  static std::vector<std::string> files;
  return files;
}

void remove_made_files() {
  for (const std::string& path : made_files()) ::unlink(path.c_str());
}

}  // namespace

// The name: a number drawn once per test program (many run side by side,
// and all have the same process id here) and a count.
extern "C" int memfd_create(const char*, unsigned) {
  static unsigned long long drawn = 0;
  if (made_files().empty()) {
    if (::getentropy(&drawn, sizeof drawn) != 0) return -1;
    std::atexit(remove_made_files);
  }
  for (;;) {
    std::string path = "/tmp/memory-file-" + std::to_string(drawn) + "-" + std::to_string(made_files().size());
    int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (made < 0 && errno != EEXIST) return -1;
    if (made >= 0) ::close(made);
    made_files().push_back(path);
    if (made >= 0) return ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  }
}
