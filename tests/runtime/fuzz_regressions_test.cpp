// Replays the inputs kept in fuzz/regressions/fuzz_config/ through the
// fuzzer's own entry point (fuzz/fuzz_config.cpp is built into this test).
// A failed check aborts.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/fuzz_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

void Replay(const std::vector<uint8_t>& input) {
  EXPECT_EQ(LLVMFuzzerTestOneInput(input.data(), input.size()), 0);
}

TEST(FuzzConfigRegressions, KeptInputsPassTheFuzzersChecks) {
  test_support::ReplayRegressions("fuzz_config", LLVMFuzzerTestOneInput);
}

TEST(FuzzConfigRegressions, HarnessRunsOnEachLayout) {
  std::vector<uint8_t> input(200);
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<uint8_t>(i * 7);
  for (uint8_t layout : {0x00, 0x1A, 0x1F, 0x3A, 0x5A, 0x9A, 0xC0}) {
    input[0] = layout;
    Replay(input);
  }
  Replay({});
}

}  // namespace
