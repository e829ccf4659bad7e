// libFuzzer entry for one program, chosen at build time: FUZZ_HEADER,
// FUZZ_TEXTS and FUZZ_ROUTINE name its header, frame texts and routine.
#include <cstddef>
#include <cstdint>

#include FUZZ_HEADER
#include "fuzz/run_one.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run_one(data, size, FUZZ_TEXTS, FUZZ_ROUTINE);
  return 0;
}
