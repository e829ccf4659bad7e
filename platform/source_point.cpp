#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace platform {

std::uint32_t source_point_address(std::string_view file, unsigned line) {
  std::string_view name = file.substr(file.find_last_of("/\\") + 1);
  // FNV-1a over the name's bytes and then the line's four bytes.
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 16777619u; };
  for (char c : name) mix(static_cast<unsigned char>(c));
  for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(line >> shift));
  return hash;
}

}  // namespace platform
