// The descriptors of files.h, on Linux.
#include "tests/support/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace support {

Fd& Fd::operator=(Fd&& other) noexcept {
  // Without this check a self-move would close the descriptor it is meant to keep.
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

void Fd::reset() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second reset do nothing, so the destructor cannot close a number that has since been
  // given to another file.
  fd_ = -1;
}

Fd open_file(const std::filesystem::path& file, int flags, int mode) {
  int fd = ::open(file.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + file.string());
  return Fd(fd);
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno; this gives the exception a cause.
    if (n == 0) errno = EIO;
    if (n <= 0) throw std::system_error(errno, std::generic_category(), "write");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace support
