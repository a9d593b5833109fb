// Replays the inputs kept in fuzz/regressions/fuzz_animation_decode through
// the fuzzer's own harness, compiled in here.
#define LLVMFuzzerTestOneInput FuzzAnimationDecodeOneInput
#include "../../fuzz/fuzz_animation_decode.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/fuzz_replay.h"

TEST(FuzzRegressions, AnimationDecode) {
  test_support::ReplayRegressions("fuzz_animation_decode", FuzzAnimationDecodeOneInput);
}
