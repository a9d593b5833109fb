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

std::string Header(const std::string& name) {
  return "# The golden run " + name +
         " (tests/e2e/golden_runs.h): what the player showed and played.\n"
         "# Written by tools/pin-golden; pin again only for a deliberate change of behaviour.\n";
}

bool Pinning() {
  const char* pin = std::getenv("PIN_GOLDEN");
  return pin && std::string(pin) == "1";
}

// A run that differs is kept, with its digest, for a person to look at.
fs::path Keep(const Capture& capture, const std::string& name,
              const std::vector<std::string>& digest) {
  const fs::path kept = kKeptRuns / name;
  std::error_code ec;
  fs::remove_all(kept, ec);
  fs::create_directories(kept.parent_path(), ec);
  fs::copy(capture.folder, kept, fs::copy_options::recursive, ec);
  test_support::WriteDigest(kept / (name + ".digest"), Header(name), digest);
  return kept;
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
    ASSERT_TRUE(test_support::WriteDigest(expected_file, Header(run.name), digest));
    std::printf("pinned %s\n", expected_file.c_str());
    return;
  }
  const auto expected = test_support::ReadDigest(expected_file);
  ASSERT_TRUE(expected) << expected_file << " is missing: run tools/pin-golden";
  const auto difference = test_support::FirstDifference(expected->lines, digest);
  if (!difference) return;
  const size_t line = difference->index < expected->line_numbers.size()
                          ? expected->line_numbers[difference->index]
                      : expected->line_numbers.empty() ? 1
                                                       : expected->line_numbers.back() + 1;
  const fs::path kept = Keep(result.capture, run.name, digest);
  ADD_FAILURE() << "the run " << run.name << " differs from its golden digest: " << difference->what
                << "\n  expected: " << expected_file.string() << ":" << line
                << "\n  the run's capture and digest: " << kept.string()
                << "\n  (a deliberate change of behaviour: tools/pin-golden, said in its commit)";
}

INSTANTIATE_TEST_SUITE_P(Runs, Golden, ::testing::ValuesIn(GoldenRuns()),
                         [](const ::testing::TestParamInfo<GoldenRun>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace e2e
