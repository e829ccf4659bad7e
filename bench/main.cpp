// bench trace PATH-OF-TRIALDIV [N [RUNS]]
// bench start BARE RUNS EXECUTABLE INPUT [EXECUTABLE INPUT]...
// The project's benchmark, run by hand through tools/bench (which says what
// each one measures, and how).
#include <cstdio>
#include <string_view>

#include "bench/benchmarks.h"

int main(int argc, char** argv) {
  std::string_view which = argc > 1 ? argv[1] : "";
  if (which == "trace") return bench::trace(argc - 1, argv + 1);
  if (which == "start") return bench::start(argc - 1, argv + 1);
  std::fprintf(stderr,
               "usage: bench trace PATH-OF-TRIALDIV [N [RUNS]]\n"
               "       bench start BARE RUNS EXECUTABLE INPUT [EXECUTABLE INPUT]...\n");
  return 2;
}
