// The calls Linux and the web's system (emscripten's, on node or in the
// page) share; what differs between them is in linux.cpp and web.cpp.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "numbers/codepage.h"
#include "numbers/failure.h"
#include "platform/platform.h"
#include "platform/posix_system.h"

namespace platform {

using numbers::ErrorKind;
using numbers::fail;

ProgramSession::ProgramSession() = default;
ProgramSession::~ProgramSession() = default;

// A terminal stays open after the program, whatever ends it.
void hold_after_error_report() {}

std::string_view program_file_name(std::string_view argv0) {
  // Without a slash the name stays whole; "/usr/bin/prog" gives "prog".
  std::size_t slash = argv0.rfind('/');
  if (slash != std::string_view::npos) argv0.remove_prefix(slash + 1);
  return argv0;
}

int create_file(std::string_view typed_name) {
  const std::string path = numbers::typed_in_utf8(typed_name);
  // Asked before the open, which would already create or empty a file.
  if (posix_system::beyond_linux_limits(path)) fail(ErrorKind::io, file_error_message(ENAMETOOLONG));
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(ErrorKind::io, file_error_message(errno));
  return fd;
}

int keep_off_standard_streams(int fd) {
  if (fd > 2) return fd;
  // Takes the lowest free descriptor from 3 up. The close-on-exec flag belongs to a descriptor,
  // not to the open file, so the copy has to ask for it anew.
  int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  // Saved first, because the close below may overwrite errno.
  int err = errno;
  ::close(fd);
  if (high < 0) fail(ErrorKind::io, file_error_message(err));
  return high;
}

void write_file(int fd, const char* bytes, std::size_t count) {
  ssize_t n;
  // A write that a signal interrupts before it stores anything gives EINTR, so repeating the whole
  // block doubles no bytes.
  do n = ::write(fd, bytes, count);
  while (n < 0 && errno == EINTR);
  if (n < 0) fail(ErrorKind::io, file_error_message(errno));
  if (static_cast<std::size_t>(n) < count) fail(ErrorKind::io, numbers::disk_full);
}

void close_file(int fd) {
  if (::close(fd) != 0) fail(ErrorKind::io, file_error_message(errno));
}

void abandon_file(int fd) { ::close(fd); }

std::string io_error_message(int err) { return "I/O error " + std::to_string(posix_system::linux_number(err)); }

std::uint32_t milliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Computed in 64 bits and cut only at the return: 4294967 s and 296 ms make 2^32 ms, which
  // returns 0, after about 49.7 days.
  auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

}  // namespace platform
