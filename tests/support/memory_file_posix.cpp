// Memory files for the tests, on Linux: memfd_create.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/in_memory_run.h"

namespace frame::testing {

int memory_file(std::string_view bytes) {
  int fd = ::memfd_create("run", MFD_CLOEXEC);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

}  // namespace frame::testing
