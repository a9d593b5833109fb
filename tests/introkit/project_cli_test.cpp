// `introkit new` and `introkit build` as a person uses them: a starter
// folder, edits of one source at a time, broken sources, and the bank that
// comes out, read back with the bank reader.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "bank/bank_file.h"
#include "introkit/kit_test.h"

namespace introkit::test {
namespace {

using Members = std::map<std::string, Bytes>;

// Members are compared expanded, so a difference only in how they are packed doesn't show. The map
// sorts by name and keeps the last of two equal names, so neither the bank's order nor a duplicate
// can be seen through it.
Members BankMembers(const Bytes& bank) {
  Members members;
  for (const BankEntry& entry : WalkBank(bank)) members[entry.Name()] = ExpandMember(entry).bytes;
  return members;
}

// Copies byte for byte with no change of encoding, so bytes above 0x7F can be searched for as they
// are stored.
std::string Text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Edits the first match only. A missing text fails the test and leaves the file unwritten, but the
// assertion returns only from here and the caller runs on. The assertion is also why this returns
// void.
void Replace(const test_support::TempFolder& folder, const std::string& file,
             const std::string& from, const std::string& to) {
  std::string text = Text(folder.Read(file));
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << file << " has no \"" << from << "\"";
  folder.Write(file, text.replace(at, from.size(), to));
}

// A pixel of 1 becomes 2 and any other value becomes 1, so the picture always differs afterwards,
// whatever was there. Keep x below the width: the range check covers the whole array, so a larger
// x could land in a later row.
void ChangePixel(const test_support::TempFolder& folder, const std::string& file, uint32_t x,
                 uint32_t y) {
  png::IndexedImage image = ReadPng(folder, file);
  uint8_t& pixel = image.pixels.at(size_t{y} * image.width + x);
  pixel = pixel == 1 ? 2 : 1;
  WritePng(folder, file, image);
}

// Each test gets its own temporary folder with a starter project in d that has already been built
// once. Tests can therefore edit a source and rebuild, or compare with the first build, without
// preparing anything.
class StarterFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto made = Kit(folder_, {"new", "d"});
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs on a
    // half-made project.
    ASSERT_EQ(made.exit_code, 0) << made.err;
    Build();
  }
  // For builds that must succeed. Tests that expect a failing build call Kit themselves, since a
  // nonzero exit code counts as a failure here.
  test_support::ProcessResult Build() {
    auto result = Kit(folder_, {"build", "d"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result;
  }
  // Reads the bank from disk on each call, so a snapshot for comparison has to be taken before the
  // next build.
  Members Bank() const { return BankMembers(folder_.Read("d/build/intro.-0")); }

  test_support::TempFolder folder_;
};

TEST_F(StarterFolder, BuildsTheBankTheConfigurationAndTheScores) {
  const Members members = Bank();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : members) names.push_back(name);
  // The names come out of a sorted map, so the expected list must be in alphabetical order,
  // whatever order the project file uses.
  EXPECT_EQ(names,
            (std::vector<std::string>{"BRIDGE.PCX", "DOCKING.ANI", "FACES.ICO", "INTRO.DLG",
                                      "SCAN.PCX", "STARBASE.PCX", "TOVAK1.JFT", "VEL3.4MD"}));
  // The script goes into the bank byte for byte; the other members are converted from their
  // sources.
  EXPECT_EQ(members.at("INTRO.DLG"), folder_.Read("d/intro.dlg"));
  EXPECT_EQ(folder_.Read("d/build/TOVAK.CFG").size(), 53u);
  EXPECT_EQ(folder_.Read("d/build/TOVAK.CFG")[0], 2);  // SoundDevice
  EXPECT_EQ(folder_.Read("d/build/TOVAK.CFG")[8], 7);  // SbIrq
  EXPECT_EQ(folder_.Read("d/build/TOVAK.TOP"), folder_.Read("d/scores.top"));
  const auto check = Kit(folder_, {"bank", "check", "d/build/intro.-0"});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
}

// The placeholders are the demo's own pictures, faces, font, tune and
// animation: through the build they come out as the demo's members.
TEST_F(StarterFolder, ThePlaceholdersBuildIntoTheDemosMembers) {
  // The second argument is the target folder, next to the project in the same temporary folder.
  ASSERT_EQ(Kit(folder_, {"demo", "demo"}).exit_code, 0);
  const Members demo = BankMembers(folder_.Read("demo/intro.-0"));
  for (const auto& [name, bytes] : Bank()) {
    if (name == "INTRO.DLG") continue;  // the starter's script is its own
    // Checked first because at would throw on a missing name, and the failure would not say which
    // member it was.
    ASSERT_EQ(demo.count(name), 1u) << name;
    // Compared inside EXPECT_TRUE so that a failure prints the member's name and not its bytes.
    EXPECT_TRUE(bytes == demo.at(name)) << name;
  }
}

TEST_F(StarterFolder, ABuildWithNothingChangedConvertsNothingAndWritesTheSameBytes) {
  // The bank from SetUp's build, which the second build must reproduce.
  const Bytes before = folder_.Read("d/build/intro.-0");
  const auto again = Build();
  EXPECT_EQ(again.out.find("made from"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("(0 converted)"), std::string::npos) << again.out;
  EXPECT_EQ(folder_.Read("d/build/intro.-0"), before);
}

TEST_F(StarterFolder, ScriptCheckFindsNothingToReport) {
  const auto check = Kit(folder_, {"script", "check", "d/build/intro.-0"});
  EXPECT_EQ(check.exit_code, 0);
  // The output is searched as well as the exit code, so a warning fails the test even when the
  // command ends with 0.
  EXPECT_EQ(check.out.find("warning:"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("error:"), std::string::npos) << check.out;
  EXPECT_EQ(check.err, "");
}

// Each edit, then a build: only the member made from the edited source
// changes, and only it is converted again.
TEST_F(StarterFolder, EachEditedSourceChangesOnlyItsMember) {
  struct Case {
    const char* source;
    std::function<void(const test_support::TempFolder&)> edit;
    const char* member;
  };
  // The edits pile up in one folder, as nothing is restored between cases. Two of them lead to
  // FACES.ICO, which is made from both the picture and its text file. An edit must alter the
  // finished member and not just its source, or the comparison below fails.
  const Case cases[] = {
      {"intro.dlg", [](auto& f) { Replace(f, "d/intro.dlg", "Aye, sir.", "Yes, sir."); },
       "INTRO.DLG"},
      {"faces.png", [](auto& f) { ChangePixel(f, "d/faces.png", 5, 5); }, "FACES.ICO"},
      {"faces.txt", [](auto& f) { f.Write("d/faces.txt", Text(f.Read("d/faces.txt")) + "-\n"); },
       "FACES.ICO"},
      {"font.bdf", [](auto& f) { Replace(f, "d/font.bdf", "DWIDTH 3 0", "DWIDTH 4 0"); },
       "TOVAK1.JFT"},
      {"tune.mod",
       [](auto& f) {
         Bytes module = f.Read("d/tune.mod");
         // Flipping the lowest bit changes the byte whatever it was and keeps the file's length.
         module[0] ^= 1;  // the title's first letter
         f.Write("d/tune.mod", module);
       },
       "VEL3.4MD"},
      {"starbase.png", [](auto& f) { ChangePixel(f, "d/starbase.png", 10, 10); }, "STARBASE.PCX"},
      {"bridge.png", [](auto& f) { ChangePixel(f, "d/bridge.png", 10, 10); }, "BRIDGE.PCX"},
      {"scan.png", [](auto& f) { ChangePixel(f, "d/scan.png", 1, 1); }, "SCAN.PCX"},
      {"docking/005.png", [](auto& f) { ChangePixel(f, "d/docking/005.png", 160, 100); },
       "DOCKING.ANI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Taken anew in each round, so the edits of earlier cases are already in it and only the
    // latest one shows as a difference.
    const Members before = Bank();
    const Bytes config = folder_.Read("d/build/TOVAK.CFG");
    c.edit(folder_);
    const auto built = Build();
    // Exactly one conversion is allowed: a build that converted everything again could give the
    // right bytes and would still fail here.
    EXPECT_NE(built.out.find("(1 converted)"), std::string::npos) << built.out;
    EXPECT_NE(built.out.find(std::string("members/") + c.member + ": made from"), std::string::npos)
        << built.out;
    const Members after = Bank();
    // Together with the lookups by name below, equal sizes mean that no member came or went.
    ASSERT_EQ(after.size(), before.size());
    // Compares two truths, so it fails both when the edited member stays the same and when another
    // one changes.
    for (const auto& [name, bytes] : after)
      EXPECT_EQ(bytes != before.at(name), name == c.member) << name;
    EXPECT_EQ(folder_.Read("d/build/TOVAK.CFG"), config);
  }
}

// A member's settings in intro.toml are part of what it is made from: a
// changed setting converts the member again, and only it.
TEST_F(StarterFolder, AChangedMemberSettingConvertsThatMemberAgain) {
  const Members before = Bank();
  // The leading line break ties the match to the start of a line, so a commented-out setting or a
  // longer key ending in the same word isn't hit.
  Replace(folder_, "d/intro.toml", "\nshadow = true", "\nshadow = false");
  const auto built = Build();
  EXPECT_NE(built.out.find("(1 converted)"), std::string::npos) << built.out;
  EXPECT_NE(built.out.find("members/TOVAK1.JFT: made from"), std::string::npos) << built.out;
  const Members after = Bank();
  for (const auto& [name, bytes] : after)
    EXPECT_EQ(bytes != before.at(name), name == "TOVAK1.JFT") << name;
}

TEST_F(StarterFolder, AConfigurationEditChangesTheRecordAndNotTheBank) {
  const Bytes bank = folder_.Read("d/build/intro.-0");
  // SbIrq is byte 8 of the record, stored as the plain number, which is why the last check expects
  // 5 there.
  Replace(folder_, "d/intro.toml", "SbIrq = 7", "SbIrq = 5");
  Build();
  EXPECT_EQ(folder_.Read("d/build/intro.-0"), bank);
  EXPECT_EQ(folder_.Read("d/build/TOVAK.CFG")[8], 5);
}

// The script still shows the dropped picture: the bank is written without
// it, and the build names the line the player would stop at.
TEST_F(StarterFolder, AMemberDroppedFromTheProjectLeavesTheBankAndTheBuildFolder) {
  // The match covers the whole table, so its text must agree with the starter's project file to
  // the letter, key order included.
  Replace(folder_, "d/intro.toml",
          "[[member]]\nname = \"scan.pcx\"\nsource = \"scan.png\"\nconvert = \"pcx\"\n", "");
  // Called through Kit because the build has to fail here. The error gives the script's path and
  // line, 5, where the picture is named.
  const auto built = Kit(folder_, {"build", "d"});
  EXPECT_EQ(built.exit_code, 1);
  EXPECT_NE(built.err.find("d/intro.dlg:5: error: C line names \"scan.pcx\""), std::string::npos)
      << built.err;
  // The same project builds when errors are allowed. The bank then has seven of the starter's
  // eight members, and the converted file left by SetUp's build must be gone as well.
  EXPECT_EQ(Kit(folder_, {"build", "d", "--allow-errors"}).exit_code, 0);
  EXPECT_EQ(Bank().count("SCAN.PCX"), 0u);
  EXPECT_EQ(Bank().size(), 7u);
  EXPECT_FALSE(folder_.Exists("d/build/members/SCAN.PCX"));
}

// A broken source is named; the bank of the last good build stays as it was.
TEST_F(StarterFolder, ABrokenSourceIsReportedByNameAndTheBankIsKept) {
  struct Case {
    const char* source;
    std::function<void(const test_support::TempFolder&)> breaks;
    const char* says;
  };
  // Each entry damages a source in another way: a wrong kind of PNG, a file that is no module, a
  // glyph without its encoding, a frame whose palette differs from the others, a picture wider
  // than the screen and a missing script.
  const Case cases[] = {
      {"d/faces.png",
       [](auto& f) {
         std::string error;
         // 4 x 4 pixels of three bytes make the 48. The PNG itself is valid; it just holds RGB
         // where an indexed picture is needed.
         ASSERT_TRUE(png::WriteRgb(f / "d/faces.png", {4, 4, Bytes(48, 7)}, &error)) << error;
       },
       "not an indexed"},
      {"d/tune.mod", [](auto& f) { f.Write("d/tune.mod", std::string("not a module")); }, ""},
      {"d/font.bdf", [](auto& f) { Replace(f, "d/font.bdf", "ENCODING 65\n", ""); }, "ENCODING"},
      {"d/docking/003.png",
       [](auto& f) {
         png::IndexedImage frame = ReadPng(f, "d/docking/003.png");
         // Only a colour is changed and the pixels stay, so the complaint has to come from
         // comparing the palettes.
         frame.palette[1] = {1, 2, 3};
         WritePng(f, "d/docking/003.png", frame);
       },
       "palette"},
      {"d/scan.png", [](auto& f) { WritePng(f, "d/scan.png", Pattern(400, 10)); }, ""},
      {"d/intro.dlg", [](auto& f) { std::filesystem::remove(f / "d/intro.dlg"); }, "cannot open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // A new project for each case, since damage left from one case would be reported again in the
    // next. The fixture's own folder isn't used.
    test_support::TempFolder fresh;
    ASSERT_EQ(Kit(fresh, {"new", "d"}).exit_code, 0);
    ASSERT_EQ(Kit(fresh, {"build", "d"}).exit_code, 0);
    // Saved between the good build and the damage; it is what must still be on disk after the
    // failed build.
    const Bytes bank = fresh.Read("d/build/intro.-0");
    c.breaks(fresh);
    const auto built = Kit(fresh, {"build", "d"});
    EXPECT_EQ(built.exit_code, 1);
    // The first line of the error output must name the source, so that a person sees the cause
    // before what follows from it. Without a line break, substr takes the whole text.
    const std::string first_line = built.err.substr(0, built.err.find('\n'));
    EXPECT_NE(first_line.find(c.source), std::string::npos) << built.err;
    EXPECT_NE(first_line.find(c.says), std::string::npos) << built.err;
    EXPECT_NE(built.err.find("intro.-0: not written"), std::string::npos) << built.err;
    EXPECT_EQ(fresh.Read("d/build/intro.-0"), bank);
  }
}

TEST_F(StarterFolder, AMissingConvertedMemberIsMadeAgain) {
  // No source has changed, so the build can't go by the sources alone: it must also notice that
  // the converted file is gone.
  std::filesystem::remove(folder_ / "d/build/members/BRIDGE.PCX");
  const auto built = Build();
  EXPECT_NE(built.out.find("members/BRIDGE.PCX: made from"), std::string::npos) << built.out;
  EXPECT_NE(built.out.find("(1 converted)"), std::string::npos) << built.out;
}

// The forms of the conversions the starter does not use give the same
// member as the toolkit command they stand for, run on the same files.
TEST_F(StarterFolder, EachOtherFormMakesWhatItsCommandMakes) {
  WritePng(folder_, "d/eye.png", Pattern(6, 3));
  std::string error;
  // 2 x 2 pixels of three bytes make the 12. This picture is RGB and eye.png is indexed, so the
  // images form gets one of each kind.
  ASSERT_TRUE(png::WriteRgb(folder_ / "d/mouth.png", {2, 2, Bytes(12, 200)}, &error)) << error;
  // Draws the font sheet from the member SetUp's build left behind, so it has to come after that
  // build and before the one below, which reads font.png.
  ASSERT_EQ(Kit(folder_, {"font", "to-png", "d/build/members/TOVAK1.JFT", "d/font.png"}).exit_code,
            0);
  struct Case {
    const char* member;
    const char* recipe;
    std::vector<std::string> command;  // the command making OUT.BIN in d/
  };
  // The recipes name their files relative to the project folder, and the commands run inside that
  // folder, so both sides use the same short names.
  const Case cases[] = {
      {"MAPPED.ICO",
       "sources = [\"eye.png\", \"mouth.png\"]\npalette = \"bridge.png\"\nconvert = \"images\"",
       {"images", "from-png", "OUT.BIN", "eye.png", "mouth.png", "--palette", "bridge.png"}},
      {"SHEET.JFT",
       "source = \"font.png\"\nconvert = \"font\"",
       {"font", "from-png", "OUT.BIN", "font.png"}},
      {"TWO.ANI",
       "sources = [\"docking/000.png\", \"docking/024.png\"]\nconvert = \"anim\"",
       {"anim", "from-png", "OUT.BIN", "docking/000.png", "docking/024.png"}},
  };
  std::string project = Text(folder_.Read("d/intro.toml"));
  for (const Case& c : cases)
    project += "\n[[member]]\nname = \"" + std::string(c.member) + "\"\n" + c.recipe + "\n";
  folder_.Write("d/intro.toml", project);
  // One build makes all three new members; the loop below then runs the matching commands one at a
  // time.
  Build();
  const Members bank = Bank();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    std::vector<std::string> argv{INTROKIT_BINARY};
    argv.insert(argv.end(), c.command.begin(), c.command.end());
    // Started directly and not through Kit, so that the working folder is d and the short file
    // names resolve.
    const auto made = test_support::RunProcess(argv, folder_ / "d");
    ASSERT_EQ(made.exit_code, 0) << made.err;
    ASSERT_EQ(bank.count(c.member), 1u);
    // Each command overwrites OUT.BIN, so it is read before the next case runs.
    EXPECT_EQ(bank.at(c.member), folder_.Read("d/OUT.BIN"));
  }
}

TEST(ProjectCommands, TheSameSourcesGiveTheSameBytes) {
  test_support::TempFolder folder;
  ASSERT_EQ(Kit(folder, {"new", "one"}).exit_code, 0);
  ASSERT_EQ(Kit(folder, {"new", "two"}).exit_code, 0);
  ASSERT_EQ(Kit(folder, {"build", "one"}).exit_code, 0);
  // The second build also writes to a folder of its own, so a project name or output path that
  // found its way into the bytes would show up as a difference.
  ASSERT_EQ(Kit(folder, {"build", "two", "elsewhere"}).exit_code, 0);
  for (const char* name : {"intro.-0", "TOVAK.CFG", "TOVAK.TOP"}) {
    EXPECT_EQ(folder.Read(std::string("one/build/") + name),
              folder.Read(std::string("elsewhere/") + name))
        << name;
  }
}

TEST(ProjectCommands, NewRefusesAFolderThatIsNotEmpty) {
  test_support::TempFolder folder;
  folder.Write("keep.txt", std::string("mine"));
  std::filesystem::create_directory(folder / "full");
  folder.Write("full/notes.txt", std::string("mine"));
  // One target is a folder with something in it and the other a plain file; both must be refused
  // with the same message.
  for (const char* target : {"full", "keep.txt"}) {
    const auto made = Kit(folder, {"new", target});
    EXPECT_EQ(made.exit_code, 1) << target;
    EXPECT_NE(made.err.find(std::string(target) + ": exists and is not an empty folder"),
              std::string::npos)
        << made.err;
  }
  // A refusal must come before anything is written: the old files keep their text and no project
  // file appears beside them.
  EXPECT_EQ(Text(folder.Read("full/notes.txt")), "mine");
  EXPECT_FALSE(folder.Exists("full/intro.toml"));
  EXPECT_EQ(Text(folder.Read("keep.txt")), "mine");
  // A folder that exists is fine as long as it is empty.
  std::filesystem::create_directory(folder / "empty");
  EXPECT_EQ(Kit(folder, {"new", "empty"}).exit_code, 0);
  EXPECT_TRUE(folder.Exists("empty/intro.toml"));
}

TEST(ProjectCommands, BuildWithoutAProjectFileNamesIt) {
  test_support::TempFolder folder;
  // The folder is there, so the missing project file is the only thing left to complain about.
  std::filesystem::create_directory(folder / "d");
  const auto built = Kit(folder, {"build", "d"});
  EXPECT_EQ(built.exit_code, 1);
  EXPECT_NE(built.err.find("d/intro.toml: cannot open"), std::string::npos) << built.err;
}

// A language's bank goes beside the bank, with the script and the font
// changed and every other member as it is; a language that cannot be built
// writes nothing.
TEST_F(StarterFolder, ALanguageIsBuiltIntoItsOwnFolderOrNotAtAll) {
  const auto built = Kit(folder_, {"build", "d", "--lang", "fr"});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  EXPECT_NE(built.out.find("d/build/fr/intro.-0: 8 members (script translated; "),
            std::string::npos)
      << built.out;
  const Members french = BankMembers(folder_.Read("d/build/fr/intro.-0"));
  // Goes through the main bank's names and looks each one up in the French bank, where a missing
  // member makes at throw.
  for (const auto& [name, bytes] : Bank()) {
    const bool translated = name == "INTRO.DLG" || name == "TOVAK1.JFT";
    EXPECT_EQ(french.at(name) != bytes, translated) << name;
  }
  // The ç is the single byte 0x87, as in DOS code page 437, and not the two bytes of UTF-8. The
  // escape ends before the u because u is no hex digit.
  EXPECT_NE(Text(french.at("INTRO.DLG")).find("/Bien re\x87u, commandant."), std::string::npos);
  EXPECT_EQ(folder_.Read("d/build/fr/TOVAK.CFG"), folder_.Read("d/build/TOVAK.CFG"));
  EXPECT_EQ(folder_.Read("d/build/fr/TOVAK.TOP"), folder_.Read("d/build/TOVAK.TOP"));

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::function<void(const test_support::TempFolder&)> change;
    std::string message;
  };
  const Case cases[] = {
      {"no such language",
       {"--lang", "de"},
       [](auto&) {},
       "d/intro.toml: error: no [translations.de] table"},
      {"a font linked from outside the folder",
       {"--lang", "fr"},
       [](auto& f) {
         // Creating the link doesn't need the target to exist, so the setup works on a machine
         // without that font.
         std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                         f / "d/outside.ttf");
         Replace(f, "d/intro.toml", "font = \"accents.bdf\"", "font = \"outside.ttf\"");
       },
       "d/outside.ttf: is a symbolic link to a file outside the intro folder"},
      {"a letter without a glyph",
       {"--lang", "fr"},
       [](auto& f) { Replace(f, "d/intro.toml", "font = \"accents.bdf\"\n", ""); },
       "d/fr.po:"},
      {"a PO file that is not there",
       {"--lang", "fr"},
       [](auto& f) { std::filesystem::remove(f / "d/fr.po"); },
       "fr.po"},
  };
  // Each case changes the starter's own files.
  const Bytes toml = folder_.Read("d/intro.toml"), po = folder_.Read("d/fr.po");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The successful build above left a French bank here. Without the removal, the check that none
    // was written would find that one.
    std::filesystem::remove_all(folder_ / "d/build/fr");
    folder_.Write("d/intro.toml", toml);
    folder_.Write("d/fr.po", po);
    // Runs after the two files are restored, so each case starts from the starter's own project
    // and has just its own fault.
    c.change(folder_);
    std::vector<std::string> arguments = {"build", "d"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = Kit(folder_, arguments);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A failed language build leaves no bank in its folder, and the main bank remains.
    EXPECT_FALSE(folder_.Exists("d/build/fr/intro.-0"));
    EXPECT_TRUE(folder_.Exists("d/build/intro.-0"));
  }
}

}  // namespace
}  // namespace introkit::test
