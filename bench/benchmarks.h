// The two benchmarks, each called with its own arguments (argv[0] its name).
#pragma once

namespace bench {

// trialdiv's trace against writing the same bytes: bench trace.
int trace(int argc, char** argv);

// Every program's whole worked run against a bare C program: bench start.
int start(int argc, char** argv);

}  // namespace bench
