// Replays the inputs kept in fuzz/regressions/fuzz_capture through the
// fuzzer's own harness, compiled in here.
#define LLVMFuzzerTestOneInput FuzzCaptureOneInput
#include "../../fuzz/fuzz_capture.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/fuzz_replay.h"

TEST(FuzzRegressions, Capture) {
  test_support::ReplayRegressions("fuzz_capture", FuzzCaptureOneInput);
}
