#include "fuzz/run_one.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

namespace {

constexpr off_t output_limit = 256 * 1024;

// A file in memory of a fixed size: a write past its end fails (EPERM).
// Each is made once and used again by every run, from its start.
int bounded_file(const char* name) {
  int fd = memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0 || ftruncate(fd, output_limit) != 0 || fcntl(fd, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK) != 0) {
    std::perror("fuzz: memfd");
    std::abort();
  }
  return fd;
}

int console_fd = -1, error_fd = -1, input_fd = -1, report_fd = -1;

// The length of the UTF-8 sequence that a byte starts; 0 when it starts none.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Whether s is well-formed UTF-8: the frame hands the opener the UTF-8 form
// of the typed name, whatever bytes were typed.
bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = sequence_length(static_cast<unsigned char>(s[i]));
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Opens the report: by the first byte of the name's UTF-8 form, most names
// open the report's memory file, and some fail as a missing folder, a
// refused access or a full disk (/dev/full) would.
int open_report(const char* path) {
  if (!valid_utf8(path)) {
    std::fprintf(stderr, "fuzz: a report file name that is not UTF-8 reached the file system\n");
    std::abort();
  }
  switch (static_cast<unsigned char>(path[0]) % 8) {
    case 5: errno = ENOENT; return -1;
    case 6: errno = EACCES; return -1;
    case 7: return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    default: ::lseek(report_fd, 0, SEEK_SET); return ::dup(report_fd);
  }
}

std::string error_text() {
  std::string text(512, '\0');
  ssize_t n = ::pread(error_fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

}  // namespace

void run_one(const std::uint8_t* data, std::size_t size, const frame::ProgramTexts& texts,
             void (*routine)(frame::Run&)) {
  if (console_fd < 0) {
    console_fd = bounded_file("console");
    error_fd = bounded_file("error");
    report_fd = bounded_file("report");
    input_fd = memfd_create("input", MFD_CLOEXEC);
  }
  ::lseek(console_fd, 0, SEEK_SET);
  ::lseek(error_fd, 0, SEEK_SET);
  ::pwrite(error_fd, "", 1, 0);  // no error report yet
  if (ftruncate(input_fd, 0) != 0 || ::pwrite(input_fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  ::lseek(input_fd, 0, SEEK_SET);

  int code =
      frame::run_program(texts, routine, texts.name, frame::Descriptors{input_fd, console_fd, error_fd, open_report});

  // A run ends with the closing or an immediate end (exit code 0, nothing
  // on the error channel) or with the error report (exit code 1, the error
  // channel starting with the report's first line).
  std::string error_channel = error_text();
  bool reported = error_channel.starts_with("Exception ");
  if (!((code == 0 && !reported) || (code == 1 && reported))) {
    std::fprintf(stderr, "fuzz: run ended with exit code %d and error channel \"%.80s\"\n", code,
                 error_channel.c_str());
    std::abort();
  }
}

}  // namespace fuzz
