// The golden runs played by the real `intro`, headless: each run's capture
// is reduced to its digest (tests/support/golden_digest.h) and compared with
// the one checked in. With PIN_GOLDEN=1 (tools/pin-golden) the digests are
// written instead.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/golden_runs.h"
#include "support/golden_digest.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenFolder = GOLDEN_DIR;
const fs::path kKeptRuns = GOLDEN_RUNS_DIR;

bool Pinning() {
  const char* pin = std::getenv("PIN_GOLDEN");
  return pin && std::string(pin) == "1";
}

class Golden : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(Golden, RunGivesItsCheckedInDigest) {
  const GoldenRun& run = GetParam();
  IntroFolder folder;
  run.build(folder);
  const RunResult result = folder.Run({"-RUN"}, run.environment);
  std::string error;
  const std::vector<std::string> digest =
      test_support::CaptureDigest(result.capture.folder, &error);
  ASSERT_TRUE(error.empty()) << error << "\n" << result.process.err;
  ASSERT_EQ(digest.front(), "exit " + std::to_string(result.process.exit_code))
      << "the capture's summary and the process disagree";

  const fs::path expected_file = kGoldenFolder / (run.name + ".digest");
  if (Pinning()) {
    ASSERT_TRUE(
        test_support::WriteDigest(expected_file, test_support::GoldenHeader(run.name), digest));
    std::printf("pinned %s\n", expected_file.c_str());
    return;
  }
  // A run that differs is kept, its capture beside its digest, for a person
  // to look at.
  const fs::path kept = kKeptRuns / run.name;
  std::error_code ec;
  fs::remove_all(kept, ec);
  const std::string mismatch = test_support::CompareWithGolden(run.name, expected_file, digest,
                                                               kept / (run.name + ".digest"));
  if (mismatch.empty()) return;
  fs::copy(result.capture.folder, kept / "capture", fs::copy_options::recursive, ec);
  ADD_FAILURE() << mismatch << "\n  the run's capture: " << (kept / "capture").string();
}

// A run whose checked-in digest has another picture at its second frame
// and no sound: the failure names that frame, the line of the expected file
// and the file the run's digest went to.
TEST(GoldenDifference, NamesTheFirstFrameThatDiffersAndBothFiles) {
  IntroFolder folder;
  golden::StandardBank(folder, "=Looking for it\nS[missing.pcx  ]\n-EOT-\n");
  const RunResult result = folder.Run({"-RUN"});
  std::string error;
  std::vector<std::string> digest = test_support::CaptureDigest(result.capture.folder, &error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_GE(digest.size(), 4u);
  ASSERT_EQ(digest[3].substr(0, 8), "frame 3 ");
  const std::string actual_hash = digest[3].substr(8);
  digest[3] = "frame 3 0123456789abcdef";
  const fs::path expected_file = folder.path() / "Changed.digest";
  ASSERT_TRUE(
      test_support::WriteDigest(expected_file, test_support::GoldenHeader("Changed"), digest));
  const fs::path actual_file = folder.path() / "kept" / "Changed.digest";
  const std::string mismatch = test_support::CompareWithGolden(
      "Changed", expected_file, test_support::CaptureDigest(result.capture.folder, &error),
      actual_file);
  EXPECT_NE(mismatch.find("distinct frame 2 (frames/000002.png) differs: expected at retrace 3 "
                          "with hash 0123456789abcdef, the run shows it at retrace 3 with hash " +
                          actual_hash),
            std::string::npos)
      << mismatch;
  // The header's three comment lines come before the digest's fourth line.
  EXPECT_NE(mismatch.find("expected: " + expected_file.string() + ":7\n"), std::string::npos)
      << mismatch;
  EXPECT_NE(mismatch.find("actual:   " + actual_file.string()), std::string::npos) << mismatch;
  EXPECT_EQ(test_support::ReadDigest(actual_file)->lines,
            test_support::CaptureDigest(result.capture.folder, &error));
}

INSTANTIATE_TEST_SUITE_P(Runs, Golden, ::testing::ValuesIn(GoldenRuns()),
                         [](const ::testing::TestParamInfo<GoldenRun>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace e2e
