/*
 * Builds what a failed run reports, from the error's kind to the finished text. fail throws a
 * Failure that carries the kind, the message and a 32-bit number for the failing point, and
 * error_report formats that object once it is caught. For platform errors, file_error_message
 * picks a fixed wording where it has one and otherwise falls back on io_error_message, which gives
 * a number. Messages are kept without a closing period, since error_report adds one.
 */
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
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // when a new kind lacks its case.
  return "Error";
}

std::uint32_t source_point_address(std::string_view file, unsigned line) {
  // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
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
  // Must be read in fail's own frame: inlined, it would yield the return address of the caller
  // instead.
  auto at = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  auto base = platform::image_base();
  throw Failure{kind, std::move(message), static_cast<std::uint32_t>(at - base)};
}
#endif

#if !defined(_WIN32)
// clang-format off
const ErrorNumber linux_error_numbers[34] = {
    {EPERM, 1},      {ENOENT, 2},    {EINTR, 4},     {EIO, 5},          {ENXIO, 6},   {EBADF, 9},
    {EAGAIN, 11},    {ENOMEM, 12},   {EACCES, 13},   {EFAULT, 14},      {EBUSY, 16},  {EEXIST, 17},
    {EXDEV, 18},     {ENODEV, 19},   {ENOTDIR, 20},  {EISDIR, 21},      {EINVAL, 22}, {ENFILE, 23},
    {EMFILE, 24},    {ENOTTY, 25},   {ETXTBSY, 26},  {EFBIG, 27},       {ENOSPC, 28}, {ESPIPE, 29},
    {EROFS, 30},     {EMLINK, 31},   {EPIPE, 32},    {ENAMETOOLONG, 36}, {ENOSYS, 38}, {ELOOP, 40},
    {EOVERFLOW, 75}, {ESTALE, 116},  {EDQUOT, 122},  {ECANCELED, 125},
};
// clang-format on
#endif

std::string io_error_message(int err) {
  // An error that the table lacks keeps its own number.
  int number = err;
#if defined(__EMSCRIPTEN__)
  for (const ErrorNumber& known : linux_error_numbers)
    if (known.platform == err) number = known.on_linux;
#endif
  return "I/O error " + std::to_string(number);
}

std::string file_error_message(int err) {
  // clang-format off
  switch (err) {
    case ENOENT: case ENOTDIR: case ENAMETOOLONG: case ELOOP:
      return "Invalid filename";
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY:
      return "File access denied";
    case EMFILE: case ENFILE:
      return "Too many open files";
    default:
      return io_error_message(err);
  }
  // clang-format on
}

std::string error_report(const Failure& failure, std::string_view module) {
  // Eight hex digits and the terminating null.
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
  // empty() is tested first because back() on an empty string is undefined; an empty message
  // becomes a lone period.
  if (failure.message.empty() || failure.message.back() != '.') report += '.';
  report += "\r\n\r\n";
  return report;
}

}  // namespace frame
