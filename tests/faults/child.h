// A program run as a child process, the way a user starts it, with its
// standard channels set up for one fault: the input from a descriptor,
// standard output on a file, closed or on /dev/full, optionally as an
// unprivileged user, and killed when it runs past its time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "support/files.h"
#include "support/temp_folder.h"

namespace faults {

using support::Fd;
using support::read_file;
using support::TempFolder;
using support::write_all;

// Typed input in memory, as a descriptor at its start.
Fd memory_input(std::string_view bytes);

enum class Output { file, closed, full };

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

}  // namespace faults
