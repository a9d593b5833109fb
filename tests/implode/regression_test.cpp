// Replays the inputs kept in fuzz/regressions/fuzz_explode/ with the checks
// the fuzzer makes, so they run in the ordinary test suite too.
#include <gtest/gtest.h>

#include "bank/implode/implode.h"
#include "implode/reference_explode.h"
#include "support/fuzz_replay.h"

namespace implode {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Regressions, FuzzExplodeInputs) {
  test_support::ForEachKeptInput("fuzz_explode", [](const Bytes& data) {
    const reference::Expansion expected = reference::Explode(data);
    ExplodeResult result{};
    EXPECT_EQ(ExplodeBuffer(data, &result), expected.output);
    EXPECT_EQ(result, expected.result);

    for (LiteralMode mode : {LiteralMode::kPlain, LiteralMode::kCoded}) {
      for (Dictionary dictionary : {Dictionary::k1K, Dictionary::k2K, Dictionary::k4K}) {
        EXPECT_EQ(ExplodeBuffer(Implode(data, {mode, dictionary}), &result), data);
        EXPECT_EQ(result, ExplodeResult::kEnd);
      }
    }
  });
}

}  // namespace
}  // namespace implode
