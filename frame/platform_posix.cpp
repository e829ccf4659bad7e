// The platform layer on Linux (and POSIX systems like it).
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "codepage.h"
#include "failure.h"
#include "platform.h"

#if !defined(__wasm__)
// Start of the program's image, placed by the linker.
extern "C" char __executable_start;
#endif

namespace frame::platform {

ProgramSession::ProgramSession() = default;
ProgramSession::~ProgramSession() = default;

#if !defined(__wasm__)
std::uintptr_t image_base() { return reinterpret_cast<std::uintptr_t>(&__executable_start); }
#endif

std::string_view program_file_name(std::string_view argv0) {
  std::size_t slash = argv0.rfind('/');
  if (slash != std::string_view::npos) argv0.remove_prefix(slash + 1);
  return argv0;
}

#if defined(__EMSCRIPTEN__)
// A path of 4096 bytes or more, or with a part of more than 255 bytes:
// Linux's limits, which node's file system would pass by cutting every part
// of the path to 255 bytes, and the page's has none of.
bool name_too_long_for_linux(std::string_view path) {
  if (path.size() >= 4096) return true;
  std::size_t part = 0;
  for (char c : path) {
    part = c == '/' ? 0 : part + 1;
    if (part > 255) return true;
  }
  return false;
}
#endif

int create_file(std::string_view typed_name) {
  const std::string path = typed_in_utf8(typed_name);
#if defined(__EMSCRIPTEN__)
  if (name_too_long_for_linux(path)) fail(ErrorKind::io, file_error_message(ENAMETOOLONG));
#endif
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(ErrorKind::io, file_error_message(errno));
  return fd;
}

int keep_off_standard_streams(int fd) {
  if (fd > 2) return fd;
  int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  int err = errno;
  ::close(fd);
  if (high < 0) fail(ErrorKind::io, file_error_message(err));
  return high;
}

void write_file(int fd, const char* bytes, std::size_t count) {
  ssize_t n;
  do n = ::write(fd, bytes, count);
  while (n < 0 && errno == EINTR);
  if (n < 0) fail(ErrorKind::io, file_error_message(errno));
  if (static_cast<std::size_t>(n) < count) fail(ErrorKind::io, std::string(disk_full));
}

void close_file(int fd) {
  if (::close(fd) != 0) fail(ErrorKind::io, file_error_message(errno));
}

void abandon_file(int fd) { ::close(fd); }

std::uint32_t milliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

}  // namespace frame::platform
