// memfd_create for the unit tests under node, where the C library declares
// it and no system gives it: a new file in /tmp, unlinked at once, so that
// like a memory file it has no name and goes with its last descriptor.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern "C" int memfd_create(const char*, unsigned) {
  static unsigned made = 0;
  for (;;) {
    std::string path = "/tmp/memory-file-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::unlink(path.c_str());
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
}
