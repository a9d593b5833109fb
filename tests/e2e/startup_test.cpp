// The program's start and its fatal endings, as a person at the screen sees them.
#include <gtest/gtest.h>

#include <functional>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

// Looks only at the folder's top level, not into subfolders such as the capture's. The extension
// is compared exactly: X.$$$ is found, x.$$$.bak is not.
bool NoTempFileLeft(const IntroFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().extension() == ".$$$") return false;
  }
  return true;
}

// Parentheses matter here: with braces the string would be the two characters P (code 80) and
// space.
const std::string kBlankRow(80, ' ');

TEST(Startup, WithoutTheSwitchEndsWith255BeforeAnythingIsShownAndSaysHowToStart) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  // The empty list has to be passed outright, because Run() with no argument does start the
  // program, as the tests below rely on. The others miss the switch by the dash, by a slash in its
  // place and by one letter too many. Upper or lower case is no miss: -run works too.
  for (const auto& parameters :
       std::vector<std::vector<std::string>>{{}, {"RUN"}, {"/RUN"}, {"-RUNX"}}) {
    SCOPED_TRACE(parameters.empty() ? "no parameter" : parameters[0]);
    const RunResult run = folder.Run(parameters);
    EXPECT_EQ(run.process.exit_code, 255);
    EXPECT_EQ(run.capture.SummaryNumber("exit_code"), 255);
    // Mode 3 is the 80 by 25 text mode, which is why the screen is compared below as 25 rows of 80
    // characters.
    EXPECT_EQ(run.capture.SummaryNumber("video_mode"), 3);
    EXPECT_EQ(run.capture.SummaryNumber("frames"), 0);
    // Only the start-up's joystick detection has passed, across one retrace.
    EXPECT_EQ(run.capture.SummaryNumber("retraces"), 1);
    EXPECT_EQ(run.capture.script.size(), 0u);
    EXPECT_EQ(TextRows(run.capture), std::vector<std::string>(25, kBlankRow));
    EXPECT_EQ(run.process.out, "");
    EXPECT_EQ(run.process.err, kHowToStart);
    EXPECT_TRUE(NoTempFileLeft(folder));
  }
}

TEST(Startup, FatalErrorsShowTheAbortLineInBrightWhiteOnRowTwo) {
  // The message is held without its indent. The two spaces before it are added separately for the
  // screen row and for the terminal line.
  struct Case {
    const char* what;
    std::function<void(IntroFolder&)> prepare;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no bank", [](IntroFolder&) {}, "Aborted: (255) intro.-0 bank does not exist. (2)"},
      {"a bank without the script",
       [](IntroFolder& folder) {
         // The bank has to exist, or this case would end at the missing bank like the one before
         // it and never come to look for the script.
         folder.AddPicture("STARBASE.PCX");
         folder.AddFaces();
         folder.AddFont();
         folder.Pack();
       },
       "Aborted: (255) File not found in bank: INTRO.DLG"},
      // The name field holds 12 characters: the closing bracket belongs to
      // a name of 11.
      {"a script that names a missing picture",
       [](IntroFolder& folder) { folder.AddStandardBank("S[missing.pcx]\n-EOT-\n"); },
       "Aborted: (255) File not found in bank: MISSING.PCX]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntroFolder folder;
    c.prepare(folder);
    // (No card: no line about the music.)
    const RunResult run = folder.Run({"-run"}, {{"INTRO_SB", "none"}});
    EXPECT_EQ(run.process.exit_code, 255);
    EXPECT_EQ(run.capture.SummaryNumber("exit_code"), 255);
    EXPECT_EQ(run.capture.SummaryNumber("video_mode"), 3);
    std::vector<std::string> rows(25, kBlankRow);
    // As many blanks are replaced as the message has characters, so the row stays 80 wide as long
    // as the message has at most 78. Rows count from 0, so this is the third line of the screen.
    rows[2].replace(2, c.message.size(), c.message);
    EXPECT_EQ(TextRows(run.capture), rows);
    const auto attributes = TextRows(run.capture, "text-attr.txt");
    // An assertion that stops the test, since row 2 is indexed just below.
    ASSERT_EQ(attributes.size(), 25u);
    std::string bright_white;
    for (size_t i = 0; i < c.message.size(); ++i) bright_white += "0F";
    // Each cell takes two hexadecimal digits, so column 2 begins at character 4. The missing
    // bank's message of 48 characters covers 96 digits, characters 4 to 99. 0F is colour 15 on
    // black.
    EXPECT_EQ(attributes[2].substr(4, bright_white.size()), bright_white);
    // The terminal shows the line too, after the host's own line on a
    // missing bank, which names the folder it looked in.
    const std::string note =
        c.what == std::string("no bank")
            ? "intro: no intro.-0 in " + std::filesystem::absolute(folder.path()).string() +
                  ": start intro in the intro's folder, or name it: intro -RUN FOLDER\n"
            : "";
    EXPECT_EQ(run.process.err, note + "  " + c.message + "\n");
    EXPECT_EQ(run.process.out, "") << "no blank lines of the program's console";
    EXPECT_TRUE(NoTempFileLeft(folder));
  }
}

TEST(Startup, AFolderOnTheCommandLineIsWhereTheIntroPlays) {
  IntroFolder intro;
  intro.AddStandardBank("=From afar\nP1\n-EOT-\n");
  // The reference run, played from inside the intro's own folder. Its error output is not checked,
  // as it leaves the card in and may have a line about the music.
  const RunResult here = intro.Run();
  ASSERT_EQ(here.process.exit_code, 0);
  IntroFolder elsewhere;
  const std::string capture = (elsewhere.path() / "capture").string();
  // Wherever the folder stands among them, the program sees its switch.
  for (const auto& parameters : std::vector<std::vector<std::string>>{
           {"-RUN", intro.path().string()}, {intro.path().string(), "-run"}}) {
    SCOPED_TRACE(parameters[0]);
    // Without this the second pass could read the capture of the first and pass without having
    // played anything. On the first pass there is nothing to remove, which is no error.
    std::filesystem::remove_all(capture);
    std::vector<std::string> argv{INTRO_BINARY};
    argv.insert(argv.end(), parameters.begin(), parameters.end());
    // Started directly because the working folder must be one without a bank: only the parameter
    // can lead the player to the intro. INTRO_SB=none keeps the music line out, so that the error
    // output can be expected empty.
    const auto run = test_support::RunProcess(
        argv, elsewhere.path(),
        {{"INTRO_HOST", "headless"}, {"INTRO_CAPTURE", capture}, {"INTRO_SB", "none"}});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Capture played = IntroFolder::ReadCapture(capture);
    EXPECT_EQ(played.frames.size(), here.capture.frames.size());
    EXPECT_TRUE(played.LineRetrace("=From afar"));
  }
}

// A mistyped folder is named where the bank was looked for, not the
// folder the player was started in; a word that is no path and no folder
// is the program's own and leaves the current folder.
TEST(Startup, AFolderThatIsNotThereIsNamedInTheMissingBankLine) {
  IntroFolder elsewhere;
  // A playable bank lies in the current folder on purpose. If the mistyped folder were passed
  // over, the run would play this one and end with 0, not 255.
  elsewhere.AddStandardBank("-EOT-\n");
  const std::string where = std::filesystem::absolute(elsewhere.path()).string();
  const auto run = [&](const std::string& parameter) {
    return test_support::RunProcess({INTRO_BINARY, "-RUN", parameter}, elsewhere.path(),
                                    {{"INTRO_HOST", "headless"}, {"INTRO_SB", "none"}});
  };
  // The slash makes this a path although no such folder exists; "fast" below has no slash and
  // names no folder.
  const auto mistyped = run("play/pley");
  EXPECT_EQ(mistyped.exit_code, 255);
  EXPECT_EQ(mistyped.err, "intro: no intro.-0 in " + where +
                              "/play/pley: start intro in the intro's folder, or name it: "
                              "intro -RUN FOLDER\n  Aborted: (255) intro.-0 bank does not "
                              "exist. (2)\n");
  const auto word = run("fast");
  EXPECT_EQ(word.exit_code, 0) << word.err;
  EXPECT_EQ(word.err, "");
}

TEST(Startup, AConfigurationThatSelectsNoSoundCardSaysSoInOneLine) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  const std::string where = std::filesystem::absolute(folder.path()).string();
  // This run has to come before Config, while the folder has no TOVAK.CFG. Both runs still end
  // with 0: missing music is no failure.
  const RunResult without = folder.Run();
  EXPECT_EQ(without.process.exit_code, 0);
  EXPECT_EQ(without.process.err,
            "intro: no TOVAK.CFG in " + where +
                ", so no sound card is selected and the intro plays without music (introkit cfg "
                "write TOVAK.CFG --SoundDevice 2 --SbPort 0x220 --SbIrq 5 selects one)\n");
  folder.Config({"--SoundDevice", "1"});
  const RunResult speaker = folder.Run();
  EXPECT_EQ(speaker.process.exit_code, 0);
  EXPECT_EQ(speaker.process.err,
            "intro: TOVAK.CFG selects no sound card (SoundDevice 1; 2 and 3 are a Sound "
            "Blaster), so the intro plays without music\n");
  // INTRO_SB=none takes the card out on purpose: nothing to say.
  EXPECT_EQ(folder.Run({"-RUN"}, {{"INTRO_SB", "none"}}).process.err, "");
}

TEST(Startup, AHostSettingThatCannotBeUsedEndsWith2BeforeTheProgramStarts) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  // 577 is one past the largest heap allowed, 4 is a number outside the three modes, and slow is
  // not one of the two words.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"INTRO_HEAP_KB=577", "intro: INTRO_HEAP_KB must be a number of KiB from 0 to 576\n"},
      {"INTRO_START_MODE=4",
       "intro: INTRO_START_MODE must be 3, 12 or 13 (hexadecimal video modes)\n"},
      {"INTRO_SPEED=slow", "intro: INTRO_SPEED must be realtime or fast\n"},
  };
  for (const auto& [setting, line] : cases) {
    SCOPED_TRACE(setting);
    // Splits at the first equals sign: in INTRO_HEAP_KB=577 it is at index 13, so the name is
    // characters 0 to 12 and the value starts at 14.
    const size_t equals = setting.find('=');
    const RunResult run =
        folder.Run({"-RUN"}, {{setting.substr(0, equals), setting.substr(equals + 1)}});
    EXPECT_EQ(run.process.exit_code, 2);
    EXPECT_EQ(run.process.err, line);
    EXPECT_EQ(run.process.out, "");
    // Even a run that ends with 255 leaves a capture with a summary, so a missing folder means the
    // end came earlier. The cases share one folder, so a capture left by one would fail the later
    // ones too.
    EXPECT_FALSE(std::filesystem::exists(run.capture.folder)) << "the program did not start";
    EXPECT_TRUE(NoTempFileLeft(folder));
  }
}

TEST(Startup, EveryHostSettingThatCannotBeUsedIsReportedOnItsOwnLine) {
  IntroFolder folder;
  folder.AddStandardBank("-EOT-\n");
  // The lines are expected in the program's own order, not the one given here: INTRO_SB is
  // reported before INTRO_SCALE. The value 220 fails for want of a line number, and 0 is just
  // below the smallest scale.
  const RunResult run = folder.Run({"-RUN"}, {{"INTRO_SPEED", "slow"},
                                              {"INTRO_JOYSTICK", "yes"},
                                              {"INTRO_SCALE", "0"},
                                              {"INTRO_SB", "220"}});
  EXPECT_EQ(run.process.exit_code, 2);
  EXPECT_EQ(run.process.err,
            "intro: INTRO_SPEED must be realtime or fast\n"
            "intro: INTRO_JOYSTICK must be none or present\n"
            "intro: INTRO_SB must be none or PORT,LINE (a hexadecimal port and a line 0 to 7, "
            "e.g. 220,5)\n"
            "intro: INTRO_SCALE must be a whole number from 1 to 10\n");
  EXPECT_FALSE(std::filesystem::exists(run.capture.folder)) << "the program did not start";
}

}  // namespace
}  // namespace e2e
