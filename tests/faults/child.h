// A program run as a child process, the way a user starts it, with its
// standard channels set up for one fault: the input from a descriptor,
// standard output on a file, closed, on /dev/full or on a pipe, the files
// it writes on a disk of a few bytes, optionally as an unprivileged user,
// and killed when it runs past its time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace faults {

using support::Fd;
using support::read_file;
using support::TempFolder;
using support::write_all;

// Typed input in memory, as a descriptor at its start.
Fd memory_input(std::string_view bytes);

// Standard output: a file, closed, /dev/full, or a pipe read as the program
// writes (as `program | cat` reads it).
enum class Output { file, closed, full, pipe };

struct Launch {
  std::filesystem::path executable;
  std::string argv0;                 // the name the program is started by
  std::filesystem::path folder;      // working directory
  std::filesystem::path output_dir;  // where standard output and error are kept
  int input = -1;                    // becomes standard input
  Output output = Output::file;
  bool error_closed = false;  // standard error not open
  bool as_nobody = false;     // run as user and group 65534, from a copy of the executable
  // Started through the peak_memory helper, so that the peak counts the
  // program's memory alone.
  std::filesystem::path peak_helper;
  std::chrono::milliseconds timeout = std::chrono::seconds(10);
  // The largest file the program may write (standard output included): a
  // program that loops writing dies of SIGXFSZ before it fills the disk.
  std::uint64_t file_size_limit = 64u << 20;
  // With Output::pipe: a pipe that holds this many bytes (4096 at least)
  // and is not read. Once it is full its bytes are the console, and its
  // reader goes away, so the program's next console write fails (EPIPE:
  // SIGPIPE is ignored, as under a shell that ignores it). 0: read as it
  // comes.
  std::size_t console_holds = 0;
  // A disk that takes this many bytes: the program's files (its report)
  // may not grow past it, and a write that would is cut short or refused
  // (EFBIG), as on a full disk, which sends no signal: SIGXFSZ is ignored.
  // Needs Output::pipe, which a file-size limit does not reach. 0: none.
  std::uint64_t disk_bytes = 0;
  // Called about every millisecond while the program runs.
  std::function<void(pid_t)> while_running;
};

struct Ended {
  bool timed_out = false;
  int status = 0;  // as waitpid gives it
  std::string console, error;
  long peak_kb = -1;  // with a peak helper only

  bool exited(int code) const;
  bool killed_by(int signal) const;
  // "exit code 1", "killed by signal 2", "timed out": for messages.
  std::string how() const;
};

Ended run_child(const Launch& launch);

// Whether this process may start a program as user and group 65534
// (Launch::as_nobody): root may, unless it is root of a user namespace that
// maps no other user (as `unshare -r` makes, where a reproducible build's
// check runs), where setuid and setgroups are refused.
bool can_run_as_nobody();

}  // namespace faults
