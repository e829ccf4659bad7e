// What one test process may take, so that a fault that loops fails its own
// test within seconds instead of filling the machine's memory or disk.
// Every test program sets them first (test_main.cpp, and the transcript
// programs' own mains); the processes it starts inherit them.
#pragma once

#include <cstdint>
#include <string_view>

namespace support {

// The largest file a test process or its programs may write, memory files
// included: a run writes far less (the largest, a remark of 100 MB, makes a
// report of 105 MB). A write past it fails (EFBIG; a program started the way
// a shell starts it dies of SIGXFSZ instead).
inline constexpr std::uint64_t largest_test_file = std::uint64_t(256) << 20;

// The memory a test process may take beyond what it has when it starts
// (the data of the sanitizers' shadow, terabytes of address space, is
// already there then): far more than any test needs. An allocation past it
// fails, and the test ends with a message that says so (under the address
// sanitizer it ends at its timeout: the sanitizer's report of the failure
// needs memory of its own and waits).
inline constexpr std::uint64_t most_test_memory = std::uint64_t(1) << 30;

// Sets both limits for this process and what it starts: RLIMIT_FSIZE (with
// SIGXFSZ ignored here, so that a write past it fails) and RLIMIT_DATA.
// Where there are no such limits (Windows, node) it does nothing.
void limit_what_a_test_takes();

// Ends the test at once when `bytes`, what a run wrote to one channel, has
// reached largest_test_file: the run was stopped there by a fault that
// loops writing, and hundreds of megabytes are not worth comparing. `what`
// names the channel.
void check_within_limit(std::uint64_t bytes, std::string_view what);

}  // namespace support
