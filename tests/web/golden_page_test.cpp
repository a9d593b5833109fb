// The golden runs in the page: each run's bank played in the page's fast
// test mode gives the digest that the native player's run has checked in
// (tests/golden), so that the page and the native player are pinned to one
// answer. The page never pins: tools/pin-golden writes the files from the
// native player.
#include "e2e/golden_runs.h"
#include "support/golden_digest.h"
#include "web/page_fixture.h"

namespace {

using namespace page_test;

const fs::path kGoldenFolder = GOLDEN_DIR;
const fs::path kKeptRuns = GOLDEN_RUNS_DIR;

// A value of the page's address, every byte but letters and digits
// escaped.
std::string QueryValue(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// The page's address for a run's settings, as the page's test mode takes
// them; empty for a setting the page has no parameter for.
std::optional<std::string> PageQuery(const std::string& folder,
                                     const std::map<std::string, std::string>& environment) {
  const std::map<std::string, std::string> parameters = {
      {"INTRO_INPUT", "input"}, {"INTRO_JOYSTICK", "joystick"}, {"INTRO_MOUSE", "mouse"}};
  std::string query = "test=fast&intro=" + folder;
  for (const auto& [name, value] : environment) {
    const auto parameter = parameters.find(name);
    if (parameter == parameters.end()) return std::nullopt;
    query += "&" + parameter->second + "=" + QueryValue(value);
  }
  return query;
}

class PageGolden : public WebPage, public ::testing::WithParamInterface<e2e::GoldenRun> {};

TEST_P(PageGolden, RunGivesTheNativeDigest) {
  const e2e::GoldenRun& run = GetParam();
  const auto query = PageQuery("run", run.environment);
  ASSERT_TRUE(query) << "the page cannot set every setting of " << run.name;
  IntroFolder intro;
  run.build(intro);
  Publish(intro, "run");
  Server server(site_.path());
  ASSERT_NE(server.port(), 0);
  const PageResult page = Browse(site_, server, *query);
  ASSERT_FALSE(page.digest.empty()) << "the page gave no digest; its title: " << page.title;

  const fs::path kept = kKeptRuns / run.name;
  std::error_code ec;
  fs::remove_all(kept, ec);
  const std::string mismatch = test_support::CompareWithGolden(
      run.name, kGoldenFolder / (run.name + ".digest"), page.digest, kept / (run.name + ".digest"));
  EXPECT_TRUE(mismatch.empty()) << "in the page: " << mismatch;
}

INSTANTIATE_TEST_SUITE_P(Runs, PageGolden, ::testing::ValuesIn(e2e::GoldenRuns()),
                         [](const ::testing::TestParamInfo<e2e::GoldenRun>& info) {
                           return info.param.name;
                         });

}  // namespace
