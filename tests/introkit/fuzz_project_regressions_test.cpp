// Replays the inputs kept in fuzz/regressions/fuzz_project through the
// fuzzer's own harness, compiled in here.
#define LLVMFuzzerTestOneInput FuzzProjectOneInput
#include "../../fuzz/fuzz_project.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/fuzz_replay.h"

TEST(FuzzRegressions, Project) {
  test_support::ReplayRegressions("fuzz_project", FuzzProjectOneInput);
}
