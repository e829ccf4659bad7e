// Whole files and descriptors, for tests: every failure is an exception,
// so that a test never goes on with half of what it meant to write. The
// whole files are on every system the tests build for (files.cpp), the
// descriptors on Linux only (descriptors.cpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace support {

// A descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset();

 private:
  int fd_;
};

// open(2) with O_CLOEXEC; throws std::system_error naming the file.
Fd open_file(const std::filesystem::path& file, int flags, int mode = 0644);

// All of `bytes`, however many writes it takes; throws std::system_error.
void write_all(int fd, std::string_view bytes);

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> file_contents(const std::filesystem::path& file);
// The whole file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& file);

// The file made or emptied, then `bytes`; throws std::runtime_error.
void write_file(const std::filesystem::path& file, std::string_view bytes);

}  // namespace support
