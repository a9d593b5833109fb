// Replays the inputs kept in fuzz/regressions/fuzz_music through the
// fuzzer's own harness, compiled in here.
#define LLVMFuzzerTestOneInput FuzzMusicOneInput
#include "../../fuzz/fuzz_music.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/fuzz_replay.h"

TEST(FuzzRegressions, Music) { test_support::ReplayRegressions("fuzz_music", FuzzMusicOneInput); }
