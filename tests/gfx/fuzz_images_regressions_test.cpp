// Replays the inputs kept in fuzz/regressions/fuzz_images through the fuzzer's
// own harness, compiled in here.
#define LLVMFuzzerTestOneInput FuzzImagesOneInput
#include "../../fuzz/fuzz_images.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/fuzz_replay.h"

TEST(FuzzRegressions, Images) {
  test_support::ReplayRegressions("fuzz_images", FuzzImagesOneInput);
}
