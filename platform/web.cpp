// The web's system beneath the shared POSIX calls (posix.cpp): emscripten's
// C library, on node's files (the node forms) or on the page's memory.
#include <string_view>

#include "platform/linux_error_numbers.h"
#include "platform/platform.h"
#include "platform/posix_system.h"

namespace platform {

// WebAssembly code has no addresses: the failing point is the number of the
// call's place in the sources.
std::uint32_t code_address(const numbers::FailingPoint& point) { return source_point_address(point.file, point.line); }

}  // namespace platform

namespace platform::posix_system {

int linux_number(int err) {
  for (const ErrorNumber& known : linux_error_numbers)
    if (known.platform == err) return known.on_linux;
  return err;
}

// 4096 bytes or more, or a part of more than 255 bytes: node's file system
// would pass such a path by cutting every part of it to 255 bytes, and the
// page's has no limit at all.
bool beyond_linux_limits(std::string_view path) {
  if (path.size() >= 4096) return true;
  std::size_t part = 0;
  for (char c : path) {
    part = c == '/' ? 0 : part + 1;
    if (part > 255) return true;
  }
  return false;
}

}  // namespace platform::posix_system
