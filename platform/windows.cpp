// The platform layer on 64-bit Windows (mingw-w64, its C runtime).
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <string>

#include "numbers/failure.h"
#include "platform/console_session.h"
#include "platform/platform.h"
#include "platform/windows_names.h"
#include "platform/write_all.h"

// The image's own header, placed by the linker where the image begins.
extern "C" IMAGE_DOS_HEADER __ImageBase;

// mingw-w64's GCC keeps the x87's 80-bit long double, on which every real
// the programs compute and write is the Linux build's.
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "long double is the x87's 80-bit type");

namespace platform {

// The return address less the image's start: the same wherever the image
// is loaded.
std::uint32_t code_address(const numbers::FailingPoint& point) {
  auto at = reinterpret_cast<std::uintptr_t>(point.return_address);
  auto base = reinterpret_cast<std::uintptr_t>(&__ImageBase);
  return static_cast<std::uint32_t>(at - base);
}

using numbers::ErrorKind;
using numbers::fail;

namespace {

// The console through the Windows calls.
class WindowsConsole : public ConsoleCalls {
 public:
  bool is_console(int stream) override {
    DWORD mode;
    auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(stream));
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
  }
  void set_binary(int stream) override { ::_setmode(stream, _O_BINARY); }
  unsigned input_code_page() override { return ::GetConsoleCP(); }
  unsigned output_code_page() override { return ::GetConsoleOutputCP(); }
  bool set_input_code_page(unsigned page) override { return ::SetConsoleCP(page) != 0; }
  bool set_output_code_page(unsigned page) override { return ::SetConsoleOutputCP(page) != 0; }
  void on_interrupt(void (*restore)()) override {
    restore_ = restore;
    ::SetConsoleCtrlHandler(handler, TRUE);
  }
  void forget_interrupt() override { ::SetConsoleCtrlHandler(handler, FALSE); }
  unsigned console_processes() override {
    DWORD processes[2];  // a longer list is told by its count alone
    return ::GetConsoleProcessList(processes, 2);
  }
  bool write_output(std::string_view bytes) override { return write_all(1, bytes); }
  void discard_typed_input() override { ::FlushConsoleInputBuffer(::GetStdHandle(STD_INPUT_HANDLE)); }
  int read_input(char* buffer, unsigned size) override { return ::_read(0, buffer, size); }

 private:
  // Every event ends the process as the system ends it (FALSE: the next
  // handler, the system's own, takes it); the code pages are back first.
  static BOOL WINAPI handler(DWORD) {
    if (restore_) restore_();
    return FALSE;
  }
  static inline void (*restore_)() = nullptr;
};

// The console and its session live as long as the process: an interrupt's
// thread may still be using them while main returns, so they are never
// destroyed. One session for the process: it sets the console up at the
// first program_main, and the end of that one restores it.
ConsoleSession* session = nullptr;

// The frame's message for the C runtime call that just failed.
[[noreturn]] void fail_with_file_error() {
  const auto windows_error = static_cast<unsigned long>(_doserrno);
  fail(ErrorKind::io, windows_file_error_message(windows_error, errno));
}

// Errors of the call that follows only, not of one before it.
void clear_errors() {
  errno = 0;
  _doserrno = 0;
}

}  // namespace

ProgramSession::ProgramSession() {
  if (session == nullptr) session = new ConsoleSession(*new WindowsConsole);
}

ProgramSession::~ProgramSession() {
  if (session != nullptr) session->restore();
}

void hold_after_error_report() {
  if (session != nullptr) session->hold_after_error_report();
}

std::string_view program_file_name(std::string_view argv0) { return windows_program_name(argv0); }

int create_file(std::string_view typed_name) {
  std::optional<std::u16string> name = windows_file_name(typed_name);
  if (!name) fail(ErrorKind::io, numbers::invalid_filename);
  std::wstring wide(name->begin(), name->end());
  clear_errors();
  int fd = ::_wsopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                     _S_IREAD | _S_IWRITE);
  if (fd < 0) fail_with_file_error();
  return fd;
}

int keep_off_standard_streams(int fd) {
  // Each copy takes the lowest free descriptor; the ones below 3 are closed
  // once a higher one is found.
  int low[3], lows = 0;
  while (fd >= 0 && fd <= 2) {
    low[lows++] = fd;
    clear_errors();
    fd = ::_dup(fd);
  }
  const unsigned long windows_error = static_cast<unsigned long>(_doserrno);
  const int crt_errno = errno;
  for (int i = 0; i < lows; ++i) ::_close(low[i]);
  if (fd < 0) fail(ErrorKind::io, windows_file_error_message(windows_error, crt_errno));
  return fd;
}

void write_file(int fd, const char* bytes, std::size_t count) {
  clear_errors();
  int n = ::_write(fd, bytes, static_cast<unsigned>(count));
  if (n < 0) fail_with_file_error();
  if (static_cast<std::size_t>(n) < count) fail(ErrorKind::io, numbers::disk_full);
}

void close_file(int fd) {
  clear_errors();
  if (::_close(fd) != 0) fail_with_file_error();
}

void abandon_file(int fd) { ::_close(fd); }

// The C runtime's own number.
std::string io_error_message(int err) { return "I/O error " + std::to_string(err); }

std::uint32_t milliseconds() { return static_cast<std::uint32_t>(::GetTickCount64()); }

}  // namespace platform
