// The program's start and its fatal endings, as a person at the screen sees them.
#include <gtest/gtest.h>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

bool NoTempFileLeft(const IntroFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().extension() == ".$$$") return false;
  }
  return true;
}

TEST(Startup, WithoutTheSwitchEndsWith255AndLeavesTheScreenAsItWas) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  for (const auto& parameters :
       std::vector<std::vector<std::string>>{{}, {"RUN"}, {"/RUN"}, {"-RUNX"}}) {
    const RunResult run = folder.Run(parameters);
    EXPECT_EQ(run.process.exit_code, 255);
    EXPECT_EQ(run.capture.SummaryNumber("video_mode"), 3);
    EXPECT_EQ(run.capture.frames.size(), 0u);
    for (const std::string& row : TextRows(run.capture)) EXPECT_EQ(row, std::string(80, ' '));
    EXPECT_TRUE(NoTempFileLeft(folder));
  }
}

TEST(Startup, MissingBankShowsTheAbortLineInBrightWhite) {
  IntroFolder folder;
  const RunResult run = folder.Run({"-run"});
  EXPECT_EQ(run.process.exit_code, 255);
  const auto rows = TextRows(run.capture);
  ASSERT_EQ(rows.size(), 25u);
  const std::string message = "Aborted: (255) intro.-0 bank does not exist. (2)";
  EXPECT_EQ(rows[2].substr(2, message.size()), message);
  EXPECT_EQ(rows[2].find_first_not_of(' ', 2 + message.size()), std::string::npos);
  const auto attributes = TextRows(run.capture, "text-attr.txt");
  std::string bright_white;
  for (size_t i = 0; i < message.size(); ++i) bright_white += "0F";
  EXPECT_EQ(attributes[2].substr(4, bright_white.size()), bright_white);
  EXPECT_NE(run.process.err.find(message), std::string::npos) << "the terminal shows the line too";
  EXPECT_TRUE(NoTempFileLeft(folder));
}

TEST(Startup, BankWithoutTheScriptNamesTheMember) {
  IntroFolder folder;
  folder.AddPicture("STARBASE.PCX");
  folder.AddFaces();
  folder.AddFont();
  folder.Pack();
  const RunResult run = folder.Run();
  EXPECT_EQ(run.process.exit_code, 255);
  const auto rows = TextRows(run.capture);
  EXPECT_EQ(rows[2].substr(2, 48), "Aborted: (255) File not found in bank: INTRO.DLG");
  EXPECT_TRUE(NoTempFileLeft(folder));
}

}  // namespace
}  // namespace e2e
