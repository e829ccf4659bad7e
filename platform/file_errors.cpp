// The frame's messages for the error numbers of a file, on every system.
#include <cerrno>
#include <string>

#include "numbers/failure.h"
#include "platform/platform.h"

namespace platform {

std::string file_error_message(int err) {
  // clang-format off
  switch (err) {
    case ENOENT: case ENOTDIR: case ENAMETOOLONG: case ELOOP:
      return numbers::invalid_filename;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY:
      return numbers::file_access_denied;
    case EMFILE: case ENFILE:
      return numbers::too_many_open_files;
    default:
      return io_error_message(err);
  }
  // clang-format on
}

}  // namespace platform
