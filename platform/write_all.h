// Writing bytes straight to a file descriptor, for what leaves without a
// channel's buffer: the error report, --help and --version, and the
// console's full blocks.
#pragma once

#include <string_view>

namespace platform {

// Writes all the bytes: what a terminal or pipe leaves over is written
// again, and an interrupted write is tried again. False, with errno set,
// when a write fails or takes nothing (EIO then).
bool write_all(int fd, std::string_view bytes);

}  // namespace platform
