// `cmake --install` of this build into a prefix of the test's own: the tree
// a packager gets, and the installed programs playing the installed demo.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/process.h"
#include "support/temp_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

TEST(Install, PutsTheProgramsTheirManualPagesTheDemoAndThePageUnderThePrefix) {
  test_support::TempFolder prefix;
  const auto install = test_support::RunProcess(
      {INTRO_CMAKE_COMMAND, "--install", INTRO_BUILD_DIR, "--prefix", prefix.path().string()},
      prefix.path());
  ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  const fs::path root = prefix.path();
  for (const char* program : {"bin/intro", "bin/introkit"}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(::access((root / program).c_str(), X_OK), 0);
  }
  // The manual pages read without a warning.
  for (const char* page : {"share/man/man6/intro.6", "share/man/man1/introkit.1"}) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(fs::exists(root / page));
    const auto shown = test_support::RunProcess(
        {"/usr/bin/groff", "-man", "-Tutf8", "-ww", "-z", (root / page).string()}, root);
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.err, "");
  }
  for (const char* file : {"intro.-0", "TOVAK.CFG", "TOVAK.TOP"})
    EXPECT_TRUE(fs::exists(root / "share/intro/demo" / file)) << file;
  // The page goes where this build made it.
  if (fs::exists(fs::path(INTRO_BUILD_DIR) / "web/intro.wasm")) {
    for (const char* file : {"index.html", "audio.js", "player.js", "intro.js", "intro.wasm", "demo/intro.-0"})
      EXPECT_TRUE(fs::exists(root / "share/intro/web" / file)) << file;
  }

  // The installed player plays the installed demo, named on its command line.
  const auto run = test_support::RunProcess(
      {(root / "bin/intro").string(), "-RUN", (root / "share/intro/demo").string()}, root,
      {{"INTRO_HOST", "headless"}});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto check = test_support::RunProcess(
      {(root / "bin/introkit").string(), "script", "check", "share/intro/demo/intro.-0"}, root);
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  EXPECT_EQ(check.out.find("warning"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace e2e
