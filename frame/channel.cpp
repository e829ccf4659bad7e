#include "channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "failure.h"
#include "write_all.h"

namespace frame {

#if defined(__EMSCRIPTEN__)
namespace {

// A path of 4096 bytes or more, or with a part of more than 255 bytes.
bool name_too_long_for_linux(std::string_view path) {
  if (path.size() >= 4096) return true;
  std::size_t part = 0;
  for (char c : path) {
    part = c == '/' ? 0 : part + 1;
    if (part > 255) return true;
  }
  return false;
}

}  // namespace
#endif

Channel::~Channel() {
  // A report left open by an early end keeps only the blocks written out.
  if (kind_ == Kind::report && fd_ >= 0) ::close(fd_);
}

void Channel::attach(int fd, bool line_flush) {
  fd_ = fd;
  line_flush_ = line_flush;
}

void Channel::create(std::string_view name, Opener opener) {
  // A NUL byte cannot stand in a path: refuse before anything is created.
  if (name.empty() || name.find('\0') != std::string_view::npos) fail(ErrorKind::io, "Invalid filename");
  std::string path;
  for (char c : name) path += cp852_to_utf8[static_cast<unsigned char>(c)].view();
#if defined(__EMSCRIPTEN__)
  // Linux's limits, which node's file system would pass by cutting every
  // part of the path to 255 bytes, and the page's has not.
  if (name_too_long_for_linux(path)) fail(ErrorKind::io, file_error_message(ENAMETOOLONG));
#endif
  int fd = opener ? opener(path.c_str()) : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(ErrorKind::io, file_error_message(errno));
  // A standard descriptor the program was started without would be handed
  // out here; the report keeps off them, so that nothing meant for standard
  // error (the error report) or standard output is written into it.
  if (fd <= 2) {
    int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int err = errno;
    ::close(fd);
    if (high < 0) fail(ErrorKind::io, file_error_message(err));
    fd = high;
  }
  fd_ = fd;
  used_ = 0;
}

void Channel::write_typed(std::string_view typed) {
  if (kind_ == Kind::console) {
    write(typed);
    return;
  }
  // Converted a block at a time: sqmult's remark has no limit.
  char block[128];
  while (!typed.empty()) {
    std::size_t count = typed.size() < sizeof block ? typed.size() : sizeof block;
    for (std::size_t i = 0; i < count; ++i) block[i] = cp852_to_cp1250[static_cast<unsigned char>(typed[i])];
    write(std::string_view(block, count));
    typed.remove_prefix(count);
  }
}

void Channel::write_through(std::string_view bytes) {
  if (fd_ < 0 || failed_) return;
  while (!bytes.empty()) {
    std::size_t room = buffer_.size() - used_;
    std::size_t take = bytes.size() < room ? bytes.size() : room;
    std::memcpy(buffer_.data() + used_, bytes.data(), take);
    used_ += take;
    bytes.remove_prefix(take);
    if (used_ == buffer_.size()) {
      used_ = 0;
      write_out(buffer_.data(), buffer_.size());
    }
  }
}

void Channel::end_line() {
  write("\r\n");
  flush();
}

void Channel::flush() {
  if (kind_ == Kind::console && line_flush_) flush_all();
}

void Channel::flush_all() {
  if (fd_ < 0 || failed_ || used_ == 0) return;
  std::size_t count = used_;
  used_ = 0;
  write_out(buffer_.data(), count);
}

void Channel::close() {
  if (fd_ < 0) return;
  flush_all();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(ErrorKind::io, file_error_message(errno));
}

void Channel::write_out(const char* bytes, std::size_t count) {
  if (kind_ == Kind::console) {
    // A terminal or pipe may take part of a block; the rest follows.
    if (!write_all(fd_, std::string_view(bytes, count))) {
      failed_ = true;
      fail(ErrorKind::io, io_error_message(errno));
    }
    return;
  }
  ssize_t n;
  do n = ::write(fd_, bytes, count);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    failed_ = true;
    fail(ErrorKind::io, file_error_message(errno));
  }
  if (static_cast<std::size_t>(n) < count) {
    failed_ = true;
    fail(ErrorKind::io, std::string(disk_full));
  }
}

}  // namespace frame
