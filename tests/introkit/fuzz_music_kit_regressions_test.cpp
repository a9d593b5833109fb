// Replays the inputs kept in fuzz/regressions/fuzz_music_kit/ through the
// fuzzer's own entry point (fuzz/fuzz_music_kit.cpp is built into this
// test), so its checks run in the ordinary test suite too.
#include <gtest/gtest.h>

#include "support/fuzz_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

TEST(FuzzMusicKitRegressions, KeptInputsPassTheFuzzersChecks) {
  test_support::ReplayRegressions("fuzz_music_kit", LLVMFuzzerTestOneInput);
}

}  // namespace
