// The command line as a whole: help for every command, bad usage, and the
// configuration commands.
#include <gtest/gtest.h>

#include "introkit/kit_test.h"

namespace introkit {
namespace {

using test::Bytes;
using test::Kit;
using test_support::TempFolder;

TEST(CommandLine, EveryCommandHasHelp) {
  TempFolder folder;
  // Each entry pairs the command's words with a piece of text that its help must contain. The
  // first has no words and stands for `introkit --help`.
  const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
      {{}, "introkit"},
      {{"bank"}, "Resource banks"},
      {{"bank", "list"}, "List a bank's entries"},
      {{"bank", "extract"}, "Write members, expanded"},
      {{"bank", "pack"}, "Write a new bank"},
      {{"bank", "check"}, "Walk and decode a bank"},
      {{"pcx", "from-png"}, "256-colour PCX"},
      {{"pcx", "to-png"}, "exactly as the player does"},
      {{"pcx", "fix"}, "offsets 12/14"},
      {{"cfg", "write"}, "53-byte configuration record"},
      {{"cfg", "show"}, "Print the fields"},
      {{"images", "from-png"}, "image set of indexed PNGs"},
      {{"images", "to-png"}, "contact.png"},
      {{"font", "from-png"}, "1x1 glyphs of colour 0"},
      {{"font", "from-bdf"}, "(BDF or PCF, read by FreeType)"},
      {{"font", "to-png"}, "sheet of 16x16 cells"},
      {{"translate"}, "Translations as PO files"},
      {{"translate", "extract"}, "PO template of every text"},
      {{"translate", "check"}, "each at its PO line"},
      {{"subtitles"}, "as subtitles with their times and speakers"},
      {{"build"}, "[translations.LANG] into OUT/LANG"},
  };
  // Taken by value because `--help` is appended to the words; the list itself is const.
  for (auto [arguments, description] : commands) {
    arguments.push_back("--help");
    const auto run = Kit(folder, arguments);
    EXPECT_EQ(run.exit_code, 0) << arguments.front();
    EXPECT_NE(run.out.find(description), std::string::npos) << run.out;
  }
}

// Exit code 2 is for a command line that is wrong in itself. A well-formed command that fails on
// its files exits with 1, as `cfg show` does below for a missing file.
TEST(CommandLine, BadUsageExitsWithTwo) {
  TempFolder folder;
  // The input exists, so the `bank pack` cases that name it can fail only for their options or for
  // the missing member argument, not for an unreadable file.
  folder.Write("a.txt", "a");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"nonsense"},
      {"bank"},
      {"bank", "list"},
      {"bank", "pack", "B"},
      {"bank", "pack", "B", "a.txt", "--mode", "2"},
      {"bank", "pack", "B", "a.txt", "--dict", "8K"},
      {"pcx", "to-png", "in.pcx"},
      {"cfg", "write", "C", "--SbIrq", "256"},
      {"cfg", "write", "C", "--SbPort", "0x10000"},
      {"cfg", "write", "C", "--SoundDevice", "two"},
      {"cfg", "write", "C", "--ControlKeys", "1,2,3"},
      {"cfg", "write", "C", "--NoSuchField", "1"},
      {"images", "to-png", "IN.ICO"},
      {"font", "from-bdf", "F", "in.bdf", "extra"},
  };
  for (const auto& arguments : cases) {
    const auto run = Kit(folder, arguments);
    EXPECT_EQ(run.exit_code, 2) << testing::PrintToString(arguments) << "\n" << run.err;
    EXPECT_FALSE(run.err.empty());
  }
  // The outputs named in the cases must not appear: the whole command line is judged before
  // anything is written.
  EXPECT_FALSE(folder.Exists("B"));
  EXPECT_FALSE(folder.Exists("C"));
}

// A wrong command line says which command it was and where its help is;
// one that names no command yet lists the commands to choose from.
TEST(CommandLine, BadUsageNamesTheCommandOrListsTheCommands) {
  TempFolder folder;
  const auto pack = Kit(folder, {"bank", "pack", "B", "a.txt", "--mode", "2"});
  // The whole of the error output is compared, so the message has to be a single line with nothing
  // before or after it.
  EXPECT_EQ(pack.err,
            "introkit bank pack: --mode: \"2\" is not one of 0, 1, auto (see introkit bank pack "
            "--help)\n");
  const auto missing = Kit(folder, {"pcx", "from-png"});
  EXPECT_EQ(missing.err,
            "introkit pcx from-png: IN is required (see introkit pcx from-png --help)\n");
  // `pcx` alone is only a group, so the error lists the commands under it instead of pointing to
  // one command's help.
  const auto group = Kit(folder, {"pcx"});
  EXPECT_EQ(group.exit_code, 2);
  EXPECT_NE(group.err.find("from-png"), std::string::npos) << group.err;
  EXPECT_NE(group.err.find("to-png"), std::string::npos) << group.err;
  const auto none = Kit(folder, {});
  EXPECT_EQ(none.exit_code, 2);
  for (const char* command : {"new", "build", "play", "pcx", "bank", "script"})
    EXPECT_NE(none.err.find(command), std::string::npos) << command;
}

// The toolkit runs where no display library is installed: the dynamic
// loader is asked for no SDL library.
TEST(CommandLine, TheToolkitNeedsNoDisplayLibrary) {
  TempFolder folder;
  // `ldd` lists the libraries the loader would bring in, including those needed by other
  // libraries. It does not show a library that a program opens by itself while running.
  const auto listed = test_support::RunProcess({"/usr/bin/ldd", INTROKIT_BINARY}, folder.path());
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  // Proves that the listing has real content; without it, empty output would pass the SDL check
  // below.
  EXPECT_NE(listed.out.find("libc.so"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("SDL"), std::string::npos) << listed.out;
}

// The options are given in a different order from the record's fields, so bytes must be placed by
// field name and not by position on the command line.
TEST(ConfigCli, WriteThenShow) {
  TempFolder folder;
  auto run = Kit(folder, {"cfg",
                          "write",
                          "TOVAK.CFG",
                          "--SoundDevice",
                          "2",
                          "--SbPort",
                          "0x220",
                          "--SbIrq",
                          "7",
                          "--VideoCard",
                          "1",
                          "--ControlKeys",
                          "72,80,75,77,0x1C,57",
                          "--SlowDacWrites",
                          "1",
                          "--GreyPalette",
                          "1",
                          "--MusicOff",
                          "0",
                          "--JoystickPresent",
                          "1"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Offsets 0 to 3 hold `SoundDevice`, `JoystickPresent`, `GreyPalette` and `MusicOff`, the last
  // left at 0. The port 0x220 is split into 0x20 at offset 6 and 0x02 at 7, and the six keys start
  // at 42.
  Bytes expected(53, 0);
  expected[0] = 2, expected[1] = 1, expected[2] = 1, expected[6] = 0x20, expected[7] = 0x02;
  expected[8] = 7, expected[9] = 1, expected[49] = 1;
  const Bytes keys = {72, 80, 75, 77, 28, 57};
  std::copy(keys.begin(), keys.end(), expected.begin() + 42);
  EXPECT_EQ(folder.Read("TOVAK.CFG"), expected);

  run = Kit(folder, {"cfg", "show", "TOVAK.CFG"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Compared in full, so field order and column width are fixed as well. `ControlKeys` is printed
  // last although its bytes lie before `SlowDacWrites` in the record, and 0x1C comes back as 28.
  EXPECT_EQ(run.out,
            "TOVAK.CFG: 53 bytes\n"
            "SoundDevice      2\n"
            "JoystickPresent  1\n"
            "GreyPalette      1\n"
            "MusicOff         0\n"
            "SbPort           544 (0x220)\n"
            "SbIrq            7\n"
            "VideoCard        1\n"
            "SlowDacWrites    1\n"
            "ControlKeys      72,80,75,77,28,57\n");

  // Every option may be left out; the file still has its full 53 bytes, all zero.
  ASSERT_EQ(Kit(folder, {"cfg", "write", "ZERO.CFG"}).exit_code, 0);
  EXPECT_EQ(folder.Read("ZERO.CFG"), Bytes(53, 0));

  // A record of the wrong length is still shown, with a note and exit code 0. Only a file that
  // cannot be opened makes `cfg show` fail.
  folder.Write("SHORT.CFG", Bytes{1, 0, 0});
  run = Kit(folder, {"cfg", "show", "SHORT.CFG"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("SHORT.CFG: 3 bytes\nnote: shorter"), std::string::npos) << run.out;

  run = Kit(folder, {"cfg", "show", "MISSING.CFG"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("MISSING.CFG: cannot open"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace introkit
