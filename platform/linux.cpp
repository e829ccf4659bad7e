// Linux beneath the shared POSIX calls (posix.cpp).
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "platform/posix_system.h"

// Start of the program's image, placed by the linker.
extern "C" char __executable_start;

namespace platform {

// The return address less the image's start: the same wherever the image
// is loaded.
std::uint32_t code_address(const numbers::FailingPoint& point) {
  auto at = reinterpret_cast<std::uintptr_t>(point.return_address);
  auto base = reinterpret_cast<std::uintptr_t>(&__executable_start);
  return static_cast<std::uint32_t>(at - base);
}

}  // namespace platform

namespace platform::posix_system {

int linux_number(int err) { return err; }

bool beyond_linux_limits(std::string_view) { return false; }

}  // namespace platform::posix_system
