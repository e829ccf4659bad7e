/*
 * Reads and writes whole files as bytes; binary mode keeps line ends as they are on every system.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace support {

std::optional<std::string> file_contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing file and an empty one look the same here; file_contents tells them apart.
std::string read_file(const std::filesystem::path& file) { return file_contents(file).value_or(std::string()); }

void write_file(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream failed, so one check covers both steps.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace support
