// transcript_inputs FIXTURES OUT: writes the typed input of every fixture in
// FIXTURES (a program's folder of transcripts) to OUT/<fixture name>, as the
// bytes the program reads. The fuzzers start from these.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/transcript_harness/fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: transcript_inputs FIXTURES OUT\n");
    return 2;
  }
  namespace fs = std::filesystem;
  fs::create_directories(argv[2]);
  int written = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(argv[1])) {
    if (entry.path().extension() != ".transcript") continue;
    try {
      transcript::Fixture fixture = transcript::read_fixture(entry.path());
      std::ofstream(fs::path(argv[2]) / entry.path().stem(), std::ios::binary) << fixture.input;
      ++written;
    } catch (const transcript::FixtureError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  std::printf("%d inputs from %s\n", written, argv[1]);
  return 0;
}
