// intro.toml as `introkit build` reads it: the members in order with their
// sources and conversions, the configuration fields, and every refusal
// named with its line.
#include "project/project_file.h"

#include <gtest/gtest.h>

namespace introkit::project {
namespace {

// Feeds small TOML texts to ParseProject and checks either the Project that comes back or the
// messages left in the error list. Parse fixes the file name at intro.toml, which is why the
// expected messages start with that name and a line number. A refused text gives an empty optional
// and at least one message, so the tests assert the optional before reading through it and the
// list before indexing it. The configuration test goes one step further and passes the parsed
// fields through BuildConfig to read them as a runtime Config.
std::optional<Project> Parse(const std::string& text, std::vector<std::string>* errors) {
  return ParseProject(text, "intro.toml", errors);
}

TEST(ProjectFile, ReadsMembersInOrderWithTheirConversions) {
  std::vector<std::string> errors;
  const auto project = Parse(R"(
scores = "scores.top"
[[member]]
name = "intro.dlg"
source = "story.txt"
convert = "copy"
[[member]]
name = "faces.ico"
source = "faces.png"
cut = "faces.txt"
convert = "images"
[[member]]
name = "Extra.ICO"
sources = ["a.png", "b.png"]
palette = "bridge.png"
convert = "images"
[[member]]
name = "tovak1.jft"
source = "font.BDF"
shadow = true
convert = "font"
[[member]]
name = "walk.ani"
source = "walk"
convert = "anim"
)",
                             &errors);
  ASSERT_TRUE(project) << ::testing::PrintToString(errors);
  // An assertion rather than an expectation: the checks below index up to members[4], which would
  // read past the end of a shorter list.
  ASSERT_EQ(project->members.size(), 5u);
  // Names come back in upper case however the file wrote them, here from intro.dlg and below from
  // Extra.ICO.
  EXPECT_EQ(project->members[0].name, "INTRO.DLG");
  EXPECT_EQ(project->members[0].source, "story.txt");
  EXPECT_EQ(project->members[1].conversion, Conversion::kImages);
  EXPECT_EQ(project->members[1].cut, "faces.txt");
  EXPECT_EQ(project->members[2].name, "EXTRA.ICO");
  EXPECT_EQ(project->members[2].sources, (std::vector<std::filesystem::path>{"a.png", "b.png"}));
  EXPECT_EQ(project->members[2].palette, "bridge.png");
  EXPECT_TRUE(project->members[3].shadow);
  EXPECT_EQ(project->members[4].conversion, Conversion::kAnimation);
  EXPECT_EQ(project->members[4].line, 22u);  // its [[member]] header
  EXPECT_EQ(project->scores, std::filesystem::path("scores.top"));
}

TEST(ProjectFile, ConfigurationFieldsAreTheRecordsAndUnnamedOnesStayEmpty) {
  std::vector<std::string> errors;
  const auto project = Parse(R"(
[config]
SoundDevice = 3
SbPort = 0x240
ControlKeys = [1, 2, 3, 4, 5, 255]
[[member]]
name = "intro.dlg"
source = "intro.dlg"
convert = "copy"
)",
                             &errors);
  ASSERT_TRUE(project) << ::testing::PrintToString(errors);
  const runtime::Config config = BuildConfig(project->config);
  EXPECT_EQ(config.SoundDevice(), 3);
  // 0x240 is 576, more than one byte holds, so this also shows that the port is kept as a wider
  // number.
  EXPECT_EQ(config.SbPort(), 0x240);
  // SbIrq is not in the text: a field left out reads as 0 and is no error.
  EXPECT_EQ(config.SbIrq(), 0);
  EXPECT_EQ(config.ControlKey(0), 1);
  EXPECT_EQ(config.ControlKey(5), 255);
  EXPECT_FALSE(project->scores);
}

// One member that is fine, then the line under test: each case's problem is
// reported with the line it is on.
TEST(ProjectFile, RefusalsNameTheLine) {
  const std::string good =
      "[[member]]\nname = \"intro.dlg\"\nsource = \"intro.dlg\"\nconvert = \"copy\"\n";
  struct Case {
    std::string text;
    std::string expected;  // the start of the first message
  };
  const Case cases[] = {
      {good + "colour = 3\n", "intro.toml:5: unknown key \"colour\""},
      {"[config]\nSbIrq = 256\n" + good,
       "intro.toml:2: SbIrq must be a whole number from 0 to 255"},
      {"[config]\nSbPort = -1\n" + good,
       "intro.toml:2: SbPort must be a whole number from 0 to 65535"},
      {"[config]\nControlKeys = [1, 2]\n" + good,
       "intro.toml:2: ControlKeys must be a list of six"},
      {"[config]\nSoundCard = 2\n" + good,
       "intro.toml:2: unknown configuration field \"SoundCard\""},
      {good + good, "intro.toml:5: member INTRO.DLG is named twice"},
      {good + "[[member]]\nname = \"toolonganame.pcx\"\nsource = \"a.png\"\nconvert = \"pcx\"\n",
       "intro.toml:6: member name TOOLONGANAME.PCX is longer than 12 characters (written "
       "\"toolonganame.pcx\")"},
      {good + "[[member]]\nname = \"a\\u0001.pcx\"\nsource = \"a.png\"\nconvert = \"pcx\"\n",
       "intro.toml:6: member name A\\x01.PCX holds a byte that is no printable ASCII character "
       "(written \"a\\x01.pcx\")"},
      {good + "[[member]]\nname = \"a.pcx\"\nsource = \"a.png\"\nconvert = \"gif\"\n",
       "intro.toml:8: convert must be one of copy pcx images font music anim"},
      {good + "[[member]]\nname = \"a.pcx\"\nconvert = \"pcx\"\n",
       "intro.toml:5: member A.PCX: has no source"},
      {good + "[[member]]\nname = \"f.ico\"\nsource = \"f.png\"\nconvert = \"images\"\n",
       "intro.toml:5: member F.ICO: images from one sheet need a cut sheet"},
      {good +
           "[[member]]\nname = \"f.jft\"\nsource = \"f.png\"\nshadow = true\nconvert = \"font\"\n",
       "intro.toml:8: member F.JFT: shadow belongs to fonts made from a BDF font"},
      {good + "[[member]]\nname = \"a.pcx\"\nsources = [\"a.png\"]\nconvert = \"pcx\"\n",
       "intro.toml:5: member A.PCX: only images and anim take sources"},
      {good + "[[member]]\nname = \"a.pcx\"\nsource = 3\nconvert = \"pcx\"\n",
       "intro.toml:7: source must be a file name in quotes"},
      {good + "[[member]\n", "intro.toml:5: "},
      {"scores = \"s.top\"\n", "intro.toml:1: no [[member]]"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(Parse(c.text, &errors)) << c.text;
    ASSERT_FALSE(errors.empty()) << c.text;
    // Compares only as much of the message as the case spells out. For the unclosed [[member]
    // header that is just the file and line, so the wording after them is left open.
    EXPECT_EQ(errors[0].substr(0, c.expected.size()), c.expected) << c.text << "\n" << errors[0];
  }
}

TEST(ProjectFile, EveryProblemIsReportedInOneRun) {
  std::vector<std::string> errors;
  EXPECT_FALSE(
      Parse("size = 1\n[[member]]\nname = \"a.pcx\"\nconvert = \"jpg\"\n"
            "[[member]]\nname = \"b.pcx\"\nconvert = \"pcx\"\n",
            &errors));
  // The three are the unknown key size, the conversion jpg and the missing source of b.pcx. a.pcx
  // has no source either, but the total leaves no room for a second message about it.
  EXPECT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
}

}  // namespace
}  // namespace introkit::project
