// Replays the inputs kept in fuzz/regressions/fuzz_font through the fuzzer's
// own harness, compiled in here.
#define LLVMFuzzerTestOneInput FuzzFontOneInput
#include "../../fuzz/fuzz_font.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/fuzz_replay.h"

TEST(FuzzRegressions, Font) { test_support::ReplayRegressions("fuzz_font", FuzzFontOneInput); }
