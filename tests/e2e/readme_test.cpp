// The README's two commands, which scripts read: each a single line in its
// own code block under "## Two commands", the test command the one .ci/run
// runs, and the scripts they call present.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

const std::filesystem::path kRoot =
    std::filesystem::path(INTRO_TEST_DATA).parent_path().parent_path();

std::vector<std::vector<std::string>> CodeBlocksOfSection(const std::string& text,
                                                          const std::string& heading) {
  std::istringstream lines(text);
  std::vector<std::vector<std::string>> blocks;
  bool in_section = false, in_block = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("## ", 0) == 0) in_section = line == heading;
    if (!in_section) continue;
    if (line.rfind("```", 0) == 0) {
      in_block = !in_block;
      if (in_block) blocks.emplace_back();
      continue;
    }
    if (in_block) blocks.back().push_back(line);
  }
  return blocks;
}

std::string LastCommandLine(const std::string& script) {
  std::istringstream lines(script);
  std::string last;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != '#') last = line;
  }
  return last;
}

TEST(Readme, TwoCommandsEachOneLineTheSecondTheOneCiRuns) {
  const std::string readme = test_support::ReadText(kRoot / "README.md");
  const auto blocks = CodeBlocksOfSection(readme, "## Two commands");
  ASSERT_EQ(blocks.size(), 2u);
  for (const auto& block : blocks) EXPECT_EQ(block.size(), 1u);
  EXPECT_EQ(blocks[1][0], LastCommandLine(test_support::ReadText(kRoot / ".ci" / "run")));
  EXPECT_EQ(blocks[0][0], "bash tools/play-demo.sh");
  for (const char* script :
       {"tools/play-demo.sh", "tools/install-packages.sh", "tools/run-demo.sh"})
    EXPECT_TRUE(std::filesystem::exists(kRoot / script)) << script;
}

TEST(Readme, TheTwoCommandsComeFirst) {
  const std::string readme = test_support::ReadText(kRoot / "README.md");
  const size_t first_section = readme.find("\n## ");
  ASSERT_NE(first_section, std::string::npos);
  EXPECT_EQ(readme.compare(first_section + 1, 15, "## Two commands"), 0);
}

}  // namespace
