// Memory files for the tests, on Windows: a temporary file that the system
// deletes when its last descriptor is closed.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>

#include "tests/support/in_memory_run.h"

namespace frame::testing {

int memory_file(std::string_view bytes) {
  wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
  if (::GetTempPathW(MAX_PATH + 1, folder) == 0 || ::GetTempFileNameW(folder, L"run", 0, name) == 0) std::abort();
  int fd = ::_wopen(name, _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_NOINHERIT);
  if (fd < 0 || ::_write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) != static_cast<int>(bytes.size()))
    std::abort();
  ::_lseek(fd, 0, SEEK_SET);
  return fd;
}

}  // namespace frame::testing
