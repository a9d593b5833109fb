// The README's two commands, which scripts read: each a single line in its
// own code block under "## Two commands", the test command the one .ci/run
// runs, and the scripts they call present.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_folder.h"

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

// The script's command lines, comments and blank lines left out.
std::vector<std::string> CommandLines(const std::string& script) {
  std::istringstream lines(script);
  std::vector<std::string> commands;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != '#') commands.push_back(line);
  }
  return commands;
}

TEST(Readme, TwoCommandsEachOneLineTheSecondTheOneCiRuns) {
  const std::string readme = test_support::ReadText(kRoot / "README.md");
  const auto blocks = CodeBlocksOfSection(readme, "## Two commands");
  ASSERT_EQ(blocks.size(), 2u);
  for (const auto& block : blocks) EXPECT_EQ(block.size(), 1u);
  // CI runs the README's test command as it stands, then its own further jobs.
  const auto ci = CommandLines(test_support::ReadText(kRoot / ".ci" / "run"));
  EXPECT_NE(std::find(ci.begin(), ci.end(), blocks[1][0]), ci.end()) << blocks[1][0];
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

// The text of one section, from its heading to the next of its level or above.
std::string Section(const std::string& text, const std::string& heading) {
  const size_t start = text.find("\n" + heading + "\n");
  if (start == std::string::npos) return "";
  const size_t end = text.find("\n#", start + heading.size() + 2);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Every INTRO_ name in the text.
std::set<std::string> SettingNames(const std::string& text) {
  std::set<std::string> names;
  const std::regex name("INTRO_[A-Z_]+[A-Z]");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator();
       ++it)
    names.insert(it->str());
  return names;
}

// The numbers of the paragraph that starts at `from` and ends at `end`.
std::set<int> NumbersOfParagraph(const std::string& text, const std::string& from,
                                 const std::string& end = "\n\n") {
  const size_t start = text.find(from);
  if (start == std::string::npos) return {};
  const std::string paragraph = text.substr(start, text.find(end, start) - start);
  std::set<int> numbers;
  const std::regex number("\\b[0-9]+\\b");
  for (auto it = std::sregex_iterator(paragraph.begin(), paragraph.end(), number);
       it != std::sregex_iterator(); ++it)
    numbers.insert(std::stoi(it->str()));
  return numbers;
}

TEST(Readme, HelpAndManualPageNameEverySettingAndExitCodeOfTheReadme) {
  const std::string readme = test_support::ReadText(kRoot / "README.md");
  // (Each run in a folder of its own: a run leaves its output files there.)
  const test_support::TempFolder folder;
  const auto help = test_support::RunProcess({INTRO_BINARY, "--help"}, folder.path());
  ASSERT_EQ(help.exit_code, 0);
  const std::string manual = test_support::ReadText(kRoot / "docs/man/intro.6");
  const std::set<std::string> settings = SettingNames(Section(readme, "### Host settings"));
  // Every setting the host's one settings parser reads.
  EXPECT_EQ(SettingNames(test_support::ReadText(kRoot / "src/host/core/settings.cpp")), settings);
  EXPECT_EQ(SettingNames(help.out), settings);
  EXPECT_EQ(SettingNames(manual), settings);
  // The exit codes: the README's, the usage's and the manual page's.
  const std::set<int> codes = {0, 2, 3, 4, 5, 10, 129, 130, 143, 203, 255};
  const std::string running = Section(readme, "## Running the player");
  std::set<int> in_readme = NumbersOfParagraph(running, "Exit codes:");
  EXPECT_TRUE(std::includes(in_readme.begin(), in_readme.end(), codes.begin(), codes.end()));
  EXPECT_EQ(NumbersOfParagraph(help.out, "Exit codes:"), codes);
  EXPECT_EQ(NumbersOfParagraph(manual, ".SH EXIT STATUS", "\n.SH "), codes);
}

TEST(Readme, TheToolkitsExitRuleIsTheOneItsHelpGives) {
  const std::string readme = test_support::ReadText(kRoot / "README.md");
  const test_support::TempFolder folder;
  const auto help = test_support::RunProcess({INTROKIT_BINARY, "--help"}, folder.path());
  ASSERT_EQ(help.exit_code, 0);
  const std::string rule =
      "Exit status: 0 fine (warnings alone give 0), 1 the data has errors, 2 the command line is "
      "wrong.";
  EXPECT_NE(help.out.find(rule), std::string::npos) << help.out;
  EXPECT_NE(Section(readme, "## The toolkit").find(rule), std::string::npos);
  EXPECT_NE(test_support::ReadText(kRoot / "docs/man/introkit.1")
                .find("0 fine (warnings alone give 0), 1 the data has errors, 2 the command line"),
            std::string::npos);
}

// A test that fails once is a fault: no command runs the suite with retries.
TEST(Readme, NoTestCommandRetriesAFailedTest) {
  for (const char* file : {"README.md", ".ci/run"}) {
    SCOPED_TRACE(file);
    for (const std::string& line : CommandLines(test_support::ReadText(kRoot / file))) {
      if (line.find("ctest") == std::string::npos) continue;
      // (--repeat until-pass:N, --repeat after-timeout:N and their old spellings.)
      EXPECT_EQ(line.find("until-pass"), std::string::npos) << line;
      EXPECT_EQ(line.find("after-timeout"), std::string::npos) << line;
    }
  }
}

}  // namespace
