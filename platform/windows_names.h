// What Windows makes of the names the programs meet: the report file's name,
// the refusals of the file system, the program's own name. Plain functions
// of their arguments, built on every system, so that the tests of every
// build check them; the Windows build opens its report files through them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The report file's name as Windows takes it: the typed code page 852 name in
// UTF-16, for the wide file API. `\` and `/` both separate folders and a
// drive ("c:") may begin the name; Windows itself drops trailing blanks and
// dots and knows its device names. Nothing when Windows cannot hold the name:
// a control character, one of < > " | ? *, a colon other than the drive's,
// blanks only, or a part (between separators) of more than 255 characters.
// The name is neither empty nor holds a NUL byte (the caller has refused
// those already).
std::optional<std::u16string> windows_file_name(std::string_view typed);

// The frame's message for a refusal of the report file (creating it, writing
// a block, closing it), from Windows' error code (0 when the C runtime gave
// none) and the C runtime's errno: a name or folder Windows cannot find or
// hold is "Invalid filename", a file or folder it may not write "File access
// denied", a full disk "Disk full"; anything else "I/O error " and the errno.
std::string windows_file_error_message(unsigned long windows_error, int crt_errno);

// The program's name in its error report: the name it was started under,
// without its folder (`\`, `/`, or a drive's colon before it) and without
// ".exe" in any case.
std::string_view windows_program_name(std::string_view argv0);

}  // namespace platform
