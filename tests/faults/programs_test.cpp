// The fault and end-of-input tables run over programs(), the programs of the
// PROGRAMS list: each one's entry is made from its frame texts and its
// worked example with a report (programs.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generated/program_list.h"
#include "tests/faults/programs.h"

namespace {

TEST(FaultTables, EveryProgramOfTheBuildHasItsEntry) {
  for (const std::string& lacking : faults::programs_lacking()) ADD_FAILURE() << lacking;
  std::vector<std::string> tabled, built(project::programs.begin(), project::programs.end());
  for (const faults::Program& p : faults::programs()) tabled.push_back(p.name);
  std::sort(tabled.begin(), tabled.end());
  std::sort(built.begin(), built.end());
  EXPECT_EQ(tabled, built);
}

}  // namespace
