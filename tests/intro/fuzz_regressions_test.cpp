// Replays the inputs kept in fuzz/regressions/fuzz_execute_line through the
// fuzzer's own harness, compiled in here.
#define LLVMFuzzerTestOneInput FuzzExecuteLineOneInput
#include "../../fuzz/fuzz_execute_line.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/fuzz_replay.h"

TEST(FuzzRegressions, ExecuteLine) {
  test_support::ReplayRegressions("fuzz_execute_line", FuzzExecuteLineOneInput);
}
