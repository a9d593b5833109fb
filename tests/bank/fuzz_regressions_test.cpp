// Replays the inputs kept in fuzz/regressions/fuzz_bank/ through the
// fuzzer's own entry point (fuzz/fuzz_bank.cpp is built into this test), so
// its checks run in the ordinary test suite too. A failed check aborts.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/bank_builder.h"
#include "support/fuzz_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

using test_support::BuildBank;
using test_support::Bytes;

void Replay(const std::vector<uint8_t>& input) {
  EXPECT_EQ(LLVMFuzzerTestOneInput(input.data(), input.size()), 0);
}

TEST(FuzzBankRegressions, KeptInputsPassTheFuzzersChecks) {
  test_support::ReplayRegressions("fuzz_bank", LLVMFuzzerTestOneInput);
}

TEST(FuzzBankRegressions, HarnessRunsOnWellFormedBanks) {
  // The first byte of a bank picks the name; each bank here is read out
  // through every reader operation, and once ended while its member is open.
  for (uint8_t choice : {0x00, 0x01, 0x44, 0x85, 0xC6}) {
    SCOPED_TRACE(int{choice});
    auto bank = BuildBank({{"INTRO.DLG", Bytes("one\r\ntwo\nthree\rXfour")},
                           {"FACES.ICO", std::vector<uint8_t>(5000, 7)}});
    bank[0] = choice;
    Replay(bank);
  }
  Replay({});
}

}  // namespace
