#include "frame/channel.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "numbers/failure.h"
#include "platform/platform.h"
#include "platform/write_all.h"

namespace frame {

Channel::~Channel() {
  // A report left open by an early end keeps only the blocks written out.
  if (kind_ == Kind::report && fd_ >= 0) platform::abandon_file(fd_);
}

void Channel::attach(int fd, bool line_flush) {
  fd_ = fd;
  line_flush_ = line_flush;
}

void Channel::create(std::string_view name, Opener opener) {
  // A NUL byte cannot stand in a path: refuse before anything is created.
  if (name.empty() || name.find('\0') != std::string_view::npos) fail(ErrorKind::io, invalid_filename);
  int fd;
  if (opener) {
    fd = opener(typed_in_utf8(name).c_str());
    if (fd < 0) fail(ErrorKind::io, platform::file_error_message(errno));
  } else {
    fd = platform::create_file(name);
  }
  // A standard descriptor the program was started without would be handed
  // out here; the report keeps off them, so that nothing meant for standard
  // error (the error report) or standard output is written into it.
  fd_ = platform::keep_off_standard_streams(fd);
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
  platform::close_file(fd);
}

void Channel::write_out(const char* bytes, std::size_t count) {
  if (kind_ == Kind::console) {
    // A terminal or pipe may take part of a block; the rest follows.
    if (!platform::write_all(fd_, std::string_view(bytes, count))) {
      failed_ = true;
      fail(ErrorKind::io, platform::io_error_message(errno));
    }
    return;
  }
  failed_ = true;  // until the block is written: a failure ends the run
  platform::write_file(fd_, bytes, count);
  failed_ = false;
}

}  // namespace frame
