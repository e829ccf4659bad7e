#include "failure.h"

#include <cerrno>
#include <cstdio>

#include "platform.h"

namespace frame {

std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::io: return "IOError";
    case ErrorKind::int_div_by_zero: return "IntDivByZero";
    case ErrorKind::float_overflow: return "FloatOverflow";
    case ErrorKind::float_div_by_zero: return "FloatDivByZero";
    case ErrorKind::float_invalid: return "FloatInvalid";
  }
  return "Error";
}

std::uint32_t source_point_address(std::string_view file, unsigned line) {
  std::string_view name = file.substr(file.find_last_of("/\\") + 1);
  // FNV-1a over the name's bytes and then the line's four bytes.
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 16777619u; };
  for (char c : name) mix(static_cast<unsigned char>(c));
  for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(line >> shift));
  return hash;
}

#if defined(__wasm__)
void fail(ErrorKind kind, std::string message, const char* file, unsigned line) {
  throw Failure{kind, std::move(message), source_point_address(file, line)};
}
#else
void fail(ErrorKind kind, std::string message, const char*, unsigned) {
  auto at = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  auto base = platform::image_base();
  throw Failure{kind, std::move(message), static_cast<std::uint32_t>(at - base)};
}
#endif

std::string file_error_message(int err) {
  switch (err) {
    case ENOENT: case ENOTDIR: case ENAMETOOLONG: case ELOOP:
      return "Invalid filename";
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY:
      return "File access denied";
    case EMFILE: case ENFILE:
      return "Too many open files";
    default:
      return "I/O error " + std::to_string(err);
  }
}

std::string error_report(const Failure& failure, std::string_view module) {
  char address[9];
  std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(failure.address));
  std::string report = "Exception ";
  report += kind_name(failure.kind);
  report += " in module ";
  report += module;
  report += " at ";
  report += address;
  report += ".\r\n";
  report += failure.message;
  if (failure.message.empty() || failure.message.back() != '.') report += '.';
  report += "\r\n\r\n";
  return report;
}

}  // namespace frame
