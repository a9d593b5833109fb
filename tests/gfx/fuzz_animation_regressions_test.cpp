// Replays the inputs kept in fuzz/regressions/fuzz_animation through the
// fuzzer's own harness, compiled in here.
#define LLVMFuzzerTestOneInput FuzzAnimationOneInput
#include "../../fuzz/fuzz_animation.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/fuzz_replay.h"

TEST(FuzzRegressions, Animation) {
  test_support::ReplayRegressions("fuzz_animation", FuzzAnimationOneInput);
}
