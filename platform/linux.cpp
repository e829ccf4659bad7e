// Linux beneath the shared POSIX calls (posix.cpp).
#include <cstdint>
#include <string_view>
#include <utility>

#include "numbers/failure.h"
#include "platform/posix_system.h"

// Start of the program's image, placed by the linker.
extern "C" char __executable_start;

namespace numbers {

// The failing point: the return address of this call less the image's start.
void fail(ErrorKind kind, std::string message, const char*, unsigned) {
  auto at = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  auto base = reinterpret_cast<std::uintptr_t>(&__executable_start);
  throw Failure{kind, std::move(message), static_cast<std::uint32_t>(at - base)};
}

}  // namespace numbers

namespace platform::posix_system {

int linux_number(int err) { return err; }

bool beyond_linux_limits(std::string_view) { return false; }

}  // namespace platform::posix_system
