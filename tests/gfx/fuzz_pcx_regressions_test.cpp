// Replays the inputs kept in fuzz/regressions/fuzz_pcx through the fuzzer's
// own harness, compiled in here.
#define LLVMFuzzerTestOneInput FuzzPcxOneInput
#include "../../fuzz/fuzz_pcx.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/fuzz_replay.h"

TEST(FuzzRegressions, Pcx) { test_support::ReplayRegressions("fuzz_pcx", FuzzPcxOneInput); }
