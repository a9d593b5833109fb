// Replays the inputs kept in fuzz/regressions/fuzz_explode/ with the checks
// the fuzzer makes, so they run in the ordinary test suite too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bank/implode/implode.h"
#include "implode/reference_explode.h"

namespace implode {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Regressions, FuzzExplodeInputs) {
  const std::filesystem::path folder =
      std::filesystem::path(INTRO_SOURCE_DIR) / "fuzz" / "regressions" / "fuzz_explode";
  if (!std::filesystem::is_directory(folder)) {
    GTEST_SKIP() << folder << " is missing";
  }
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream file(entry.path(), std::ios::binary);
    const Bytes data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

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
    ++replayed;
  }
  RecordProperty("replayed", replayed);
}

}  // namespace
}  // namespace implode
