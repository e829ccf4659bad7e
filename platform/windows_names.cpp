/*
 * Turns typed code page 852 names into UTF-16 file names, error numbers into the frame's messages,
 * and a start path into the bare program name. The three functions are independent, keep no state
 * and call nothing of Windows, so they can be built and checked on any system. A name that cannot
 * be used comes back as an empty optional, and the caller chooses the message.
 */
#include "platform/windows_names.h"

#include "numbers/codepage.h"
#include "numbers/failure.h"

namespace platform {

namespace {

// Windows' error codes (winerror.h) and the C runtime's errno values
// (errno.h of the Windows C runtime), named here so that every build can
// check the mapping.
namespace windows_error {
constexpr unsigned long file_not_found = 2, path_not_found = 3, too_many_open_files = 4, access_denied = 5,
                        invalid_drive = 15, write_protect = 19, sharing_violation = 32, lock_violation = 33,
                        handle_disk_full = 39, bad_netpath = 53, network_access_denied = 65, bad_net_name = 67,
                        cannot_make = 82, disk_full = 112, invalid_name = 123, bad_pathname = 161,
                        filename_exced_range = 206, directory = 267;
}
namespace crt_errno {
constexpr int enfile = 23, emfile = 24, enospc = 28;
}

constexpr std::size_t longest_part = 255;

bool separator(char16_t c) { return c == u'\\' || c == u'/'; }

bool forbidden(char16_t c) {
  return c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

bool drive_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

}  // namespace

std::optional<std::u16string> windows_file_name(std::string_view typed) {
  std::u16string name;
  for (char byte : typed) {
    auto b = static_cast<unsigned char>(byte);
    // Bytes below 0x80 are ASCII and keep their value; the table begins at 0x80, so 0x82 takes its
    // entry 2.
    name.push_back(b < 0x80 ? char16_t{b} : numbers::cp852_high[b - 0x80]);
  }
  // Holds for an empty name as well as for one of blanks only.
  if (name.find_first_not_of(u' ') == std::u16string::npos) return std::nullopt;
  const bool drive = name.size() >= 2 && drive_letter(name[0]) && name[1] == u':';
  std::size_t part = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    // A colon passes only right after a drive letter at the start: "C:x" is taken, "ab:c" is
    // refused.
    if (forbidden(c) || (c == u':' && !(drive && i == 1))) return std::nullopt;
    // Separators and the drive's colon start a new part, so the limit is for each part and not for
    // the whole path; 255 characters still pass.
    part = separator(c) || c == u':' ? 0 : part + 1;
    if (part > longest_part) return std::nullopt;
  }
  return name;
}

// The Windows code decides first, and errno counts only when that code is not listed: 5 gives
// "File access denied" whatever errno is, while 0 with errno 9 gives "I/O error 9". Both must come
// from the same failed call.
std::string windows_file_error_message(unsigned long windows_error, int crt_errno) {
  using namespace windows_error;
  // clang-format off
  switch (windows_error) {
    case file_not_found: case path_not_found: case invalid_drive: case bad_netpath: case bad_net_name:
    case invalid_name: case bad_pathname: case filename_exced_range: case directory:
      return numbers::invalid_filename;
    case access_denied: case write_protect: case sharing_violation: case lock_violation:
    case network_access_denied: case cannot_make:
      return numbers::file_access_denied;
    case too_many_open_files:
      return numbers::too_many_open_files;
    case disk_full: case handle_disk_full:
      return numbers::disk_full;
    default:
      break;
  }
  // clang-format on
  // The C runtime's own refusals, which no Windows call gave.
  // clang-format off
  switch (crt_errno) {
    // Before "::" only namespaces and types are looked up, so this finds the namespace although
    // the parameter has the same name.
    case crt_errno::emfile: case crt_errno::enfile:
      return numbers::too_many_open_files;
    case crt_errno::enospc:
      return numbers::disk_full;
    default:
      return "I/O error " + std::to_string(crt_errno);
  }
  // clang-format on
}

std::string_view windows_program_name(std::string_view argv0) {
  // The colon counts too, for a start such as "C:prog.exe" with no folder.
  std::size_t folder = argv0.find_last_of("\\/:");
  if (folder != std::string_view::npos) argv0.remove_prefix(folder + 1);
  constexpr std::string_view exe = ".exe";
  // Strictly longer, so a file named just ".exe" keeps its name instead of becoming empty.
  if (argv0.size() > exe.size()) {
    std::string_view end = argv0.substr(argv0.size() - exe.size());
    bool same = true;
    for (std::size_t i = 0; i < exe.size(); ++i) {
      // Lowers ASCII letters only, so "REPORT.EXE" gives "REPORT" whatever the locale.
      char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
      same = same && c == exe[i];
    }
    if (same) argv0.remove_suffix(exe.size());
  }
  return argv0;
}

}  // namespace platform
