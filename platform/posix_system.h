// What Linux and the web's system differ in beneath the POSIX calls they
// share (posix.cpp): each defines these in its own file, linux.cpp and
// web.cpp.
#pragma once

#include <string_view>

namespace platform::posix_system {

// The number "I/O error n" shows for an error number of the C library.
int linux_number(int err);

// Whether a path is longer than Linux takes (ENAMETOOLONG). Linux answers
// that itself when the file is opened; the web's file systems would take
// such a path, or cut its parts short.
bool beyond_linux_limits(std::string_view path);

}  // namespace platform::posix_system
