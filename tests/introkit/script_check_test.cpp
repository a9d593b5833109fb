// The script checker: the lines as the player's reader gives them, each rule
// that bites reported at its line, the playing time, and the exit status.
#include "script/script_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "bank/bank.h"
#include "images/image_records.h"
#include "introkit/music_fixture.h"
#include "music/music_pack.h"
#include "pcx/pcx_file.h"
#include "script/script_commands.h"
#include "script/script_lines.h"
#include "support/bank_builder.h"
#include "support/machine_fixture.h"
#include "support/temp_folder.h"

namespace introkit {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs the script checker on banks built in memory and compares its findings, playing time and
// exit status with what each script should give. Members holds a small bank complete enough to
// raise no complaint by itself; a test changes or erases entries, and Check then stores the script
// as INTRO.DLG and hands CheckScript a lookup into the map. Two tests use a bank file on disk
// instead: one runs the player's own line reader beside ReadScriptLines, the other calls
// ScriptCheck for its status and printed lines.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A picture whose palette's largest component is 63 (255 >> 2): colour 1
// red, colour 0 black from row 145 down (where the dialogue panel goes),
// except for the rows from `bright_from` on.
Bytes Picture(uint32_t width = 320, uint32_t height = 200, uint32_t bright_from = 200) {
  // Every pixel starts as colour 1 and every palette entry as red. Only entry 0 is made black
  // afterwards, so a row that is not cleared below stays bright.
  png::IndexedImage image{width, height, Bytes(width * height, 1),
                          std::vector<png::Rgb>(256, png::Rgb{255, 0, 0})};
  image.palette[0] = {0, 0, 0};
  // Clears from row 145 up to the smaller of height and bright_from. The defaults clear through
  // row 199, a bright_from of 199 leaves just that last row at colour 1, and a picture 10 rows
  // high never enters the loop.
  for (uint32_t y = 145; y < std::min(height, bright_from); ++y)
    std::fill_n(image.pixels.begin() + y * width, width, 0);
  std::string error;
  return *EncodePcx(image, &error);
}

Bytes Faces(size_t count) {
  // A record of 6 by 3 needs exactly 18 pixel bytes. Callers vary only the count: 18 records for
  // the faces, 128 for the font.
  std::vector<ImageRecord> records(count, ImageRecord{6, 3, Bytes(18, 5)});
  return EncodeRecords(records);
}

Bytes Music() { return *PackModule(test::SmallModule()).member; }

// A bank's members, by upper-case name, with the standard ones present.
struct Members {
  // INTRO.DLG is empty here because Check fills it in. Keys must be in upper case, since the
  // lookup raises the requested name before it searches.
  std::map<std::string, Bytes> bytes{
      {"INTRO.DLG", {}},           {"FACES.ICO", Faces(18)},     {"TOVAK1.JFT", Faces(128)},
      {"STARBASE.PCX", Picture()}, {"PIC.PCX", Picture(10, 10)}, {"VEL3.4MD", Music()}};
  // While this is unset the script is checked without a configuration. Tests that depend on the
  // video card or the sound device set 53 zero bytes and change one of them.
  std::optional<Bytes> config;

  ScriptReport Check(const std::string& script) {
    // Replaces the script of an earlier call, so one Members can be checked several times with
    // different scripts.
    bytes["INTRO.DLG"] = Text(script);
    ScriptSource source;
    source.config = config;
    // Captures this rather than a copy, so the Members object must outlive the CheckScript call.
    // An empty optional means the bank lacks the member, which is not the same as a member of zero
    // bytes.
    source.member = [this](const std::string& name) -> std::optional<Bytes> {
      std::string upper = name;
      // std::toupper is undefined for negative values other than EOF, hence the step through
      // unsigned char.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const auto found = bytes.find(upper);
      if (found == bytes.end()) return std::nullopt;
      return found->second;
    };
    return CheckScript(source);
  }
};

TEST(ScriptLines, ReadAsThePlayersLineReaderReadsThem) {
  const std::string x255(255, 'x');
  // Covers each line end alone and combined, empty lines, an empty member, a last line without an
  // end, and lines of 255 and 300 characters. The string with a zero byte passes its length of 5,
  // as the literal would otherwise end at that byte.
  const std::vector<std::string> members = {"AB\r\nC",
                                            "AB\n",
                                            "A\rXB\r\n",
                                            "A\r\r\nB",
                                            "A\r",
                                            "\r\n\r\nZ",
                                            "A\n\nB",
                                            "",
                                            std::string(300, 'x') + "\r\nY",
                                            x255 + "\nY",
                                            std::string("A\0B\r\n", 5),
                                            "P1\n-EOT-"};
  for (const std::string& member : members) {
    SCOPED_TRACE(member);
    // A new player and folder for each text, so no reader state carries over from the one before.
    test_support::SystemFixture player({"-RUN"});
    player.folder.Write("intro.-0", test_support::BuildBank({{"INTRO.DLG", Text(member)}}));
    auto& bank = player.system->bank;
    bank.InitBank();
    bank.BankName = "intro.-0";
    bank.OpenMember("intro.dlg");
    // The expected lines are not written by hand: they are whatever the player's reader returns
    // until it reports the member's end. A change to ReadScriptLines therefore has to follow the
    // player, odd results included.
    std::vector<std::string> expected;
    while (!bank.MemberEof()) {
      std::string line;
      bank.ReadMemberLine(line);
      expected.push_back(line);
    }
    std::vector<std::string> lines;
    for (const ScriptLine& line : ReadScriptLines(Text(member))) lines.push_back(line.text);
    EXPECT_EQ(lines, expected);
  }
}

struct Rule {
  const char* what;
  std::string script;
  size_t line;
  Finding::Severity severity;
  const char* says;
};

constexpr auto kWarning = Finding::Severity::kWarning;
constexpr auto kError = Finding::Severity::kError;

TEST(ScriptCheck, ReportsEachRuleAtItsLine) {
  const Rule rules[] = {
      {"CR LF eats the last character", "P1\r\n-EOT-\n", 1, kWarning, "runs as \"P\""},
      {"a lone CR drops the next character", "=Hi\rthere\n-EOT-\n", 1, kWarning, "carriage return"},
      {"the end marker without a line end", "P1\n-EOT-", 2, kWarning, "runs as \"-EOT\""},
      {"the end marker in lower case", "-eot-\n-EOT-\n", 1, kWarning, "not the end marker"},
      {"no end marker at all", "P1\n", 0, kWarning, "no end marker"},
      {"a line past the 70th", std::string(70, '\n') + "-EOT-\n", 71, kWarning, "70 lines"},
      {"a line longer than the store", "=" + std::string(130, 'a') + "\n-EOT-\n", 1, kWarning,
       "stores 122"},
      {"a picture the bank lacks", "P1\nS[nothere.pcx]\n-EOT-\n", 2, kError,
       "File not found in bank: NOTHERE.PCX"},
      {"a short name without its padding", "S[pic.pcx]\n-EOT-\n", 1, kError, "pad a short name"},
      {"a placed picture that does not parse", "C 001 002 junk.pcx\n-EOT-\n", 1, kWarning,
       "not one the player can place"},
      {"an animation the bank lacks", "A[shuttle.ani]\n-EOT-\n", 1, kError, "SHUTTLE.ANI"},
      {"an animation whose head is cut short: its key frame size reads as 0",
       "A[bad.ani     ]\n-EOT-\n", 1, kError,
       "the player stops with \"Animation key frame has 0 bytes, at least 896: BAD.ANI\""},
      {"an animation whose key frame lies past its member", "A[short.ani   ]\n-EOT-\n", 1, kWarning,
       "its key frame runs past the member's end"},
      {"a number with a trailing space", "P2 \n-EOT-\n", 1, kWarning,
       "reads as 0: it ends in a space"},
      {"a stray character in a number", "C 0x5 010 pic.pcx\n-EOT-\n", 1, kWarning,
       "not part of a number"},
      {"the pause arithmetic wraps", "P66\n-EOT-\n", 1, kWarning, "waits 464 ms"},
      {"a place line after narration", "=Look\nC 010 010 pic.pcx\n-EOT-\n", 2, kWarning,
       "hidden page"},
      {"a face line after a speaker line without lip-sync", "*Hello\nI3\n-EOT-\n", 2, kWarning,
       "hidden page"},
      {"a face the set lacks", "I 40\n-EOT-\n", 1, kWarning, "face 40"},
      {"a line that is no command", "#note\n-EOT-\n", 1, kWarning, "no command"},
      {"a full-screen picture whose last row is bright", "P1\nS[bright.pcx  ]\n-EOT-\n", 2,
       kWarning,
       "S line's picture \"bright.pcx\" is not dark below row 145: row 199 shows colour 1 at x 0"},
  };
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.what);
    Members members;
    members.bytes["BAD.ANI"] = Bytes{2, 0, 0, 0, 0, 9, 0};
    // At 896 the key frame just meets the least size named in the BAD.ANI error, so what remains
    // to report is that a member of eight bytes cannot hold it.
    members.bytes["SHORT.ANI"] = Bytes{0, 0x80, 0x03, 0, 0, 1, 2, 3};  // a key frame of 896
    members.bytes["JUNK.PCX"] = Bytes(10, 0xC1);
    members.bytes["BRIGHT.PCX"] = Picture(320, 200, 199);
    const ScriptReport report = members.Check(rule.script);
    // One finding must match in line, severity and text together. Others may stand beside it, so a
    // script here need not be free of further findings.
    bool found = false;
    for (const Finding& f : report.findings) {
      found |= f.line == rule.line && f.severity == rule.severity &&
               f.text.find(rule.says) != std::string::npos;
    }
    EXPECT_TRUE(found) << "expected at line " << rule.line << ": " << rule.says;
  }
}

TEST(ScriptCheck, ACleanScriptHasNoFindingsAndItsPlayingTime) {
  Members members;
  // The opening: the picture's palette (1) and two pauses of 200; then a
  // pause of 100, two lip-synced letters of 6, and the fade of 63 + 1.
  const ScriptReport report = members.Check("'a comment\nP1\n-Ab!\n-EOT-\nP9\n");
  // The streamed text is evaluated only when the expectation fails, that is when there is a
  // finding, so front() is never called on an empty list.
  EXPECT_TRUE(report.findings.empty()) << report.findings.front().text;
  // 577 in all.
  EXPECT_EQ(report.retraces, 1u + 400 + 100 + 12 + 64);
}

TEST(ScriptCheck, TextOnASinglePageCardLeavesNothingHidden) {
  Members members;
  members.config = Bytes(53, 0);
  (*members.config)[9] = 2;  // VideoCard 2
  // The same two lines draw a hidden page warning in the rules above, where no configuration is
  // set; only the card differs here.
  EXPECT_TRUE(members.Check("=Look\nC 010 010 pic.pcx\n-EOT-\n").findings.empty());
  // A lip-synced letter selects page 0 again on a two-page card as well.
  members.config.reset();
  EXPECT_TRUE(members.Check("=Look\n-A\nC 010 010 pic.pcx\n-EOT-\n").findings.empty());
}

TEST(ScriptCheck, MissingMembersThatStopThePlayer) {
  Members members;
  members.bytes.erase("FACES.ICO");
  members.bytes.erase("STARBASE.PCX");
  members.bytes.erase("VEL3.4MD");
  members.config = Bytes(53, 0);
  (*members.config)[0] = 2;  // a Sound Blaster
  // The script holds nothing but its end marker, so these errors come from what the player loads
  // and shows for itself, not from a script line.
  const ScriptReport report = members.Check("-EOT-\n");
  std::vector<std::string> texts;
  for (const Finding& f : report.findings) {
    if (f.severity == kError) texts.push_back(f.text);
  }
  // The texts are indexed next, and in a fixed order: faces, music, then the opening picture.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find("FACES.ICO"), std::string::npos);
  EXPECT_NE(texts[1].find("VEL3.4MD"), std::string::npos);
  EXPECT_NE(texts[2].find("opening shows \"starbase.pcx\""), std::string::npos);
}

// Music that the player's loader refuses: an error where a Sound Blaster
// would load it, a warning where nothing does.
TEST(ScriptCheck, MusicThatDoesNotLoad) {
  for (const uint8_t device : {2, 0}) {
    SCOPED_TRACE(int{device});
    Members members;
    // 64 zero bytes, so the song length reads as 0, which is the refusal expected below.
    members.bytes["VEL3.4MD"] = Bytes(64);
    members.config = Bytes(53, 0);
    (*members.config)[0] = device;
    const ScriptReport report = members.Check("-EOT-\n");
    // Exactly one finding: the rest of the bank and the script raise none, with or without the
    // sound device.
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].severity, device == 2 ? kError : kWarning);
    EXPECT_EQ(report.findings[0].text.rfind(
                  "the music \"VEL3.4MD\" does not load: song length 0, not 1 to 128", 0),
              0u)
        << report.findings[0].text;
  }
}

TEST(ScriptCheck, ExitStatusAndTheCompilersForm) {
  struct Case {
    std::string script;
    int status;
    std::string first_line;
  };
  // 465 is 1 for the palette, 400 for the opening pauses and 64 for the fade, and 465 / 70.086 is
  // about 6.63 seconds. A warning leaves the status at 0; an error makes it 1.
  const Case cases[] = {
      {"-EOT-\n", 0, "intro.dlg: note: the intro plays 465 retraces, 6.6 s at 70.086 Hz"},
      {"P1\r\n-EOT-\n", 0, "intro.dlg:1: warning: line ends in CR LF"},
      {"S[gone.pcx    ]\n-EOT-\n", 1, "intro.dlg:1: error: S line names \"gone.pcx\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    test_support::TempFolder folder;
    Members members;
    members.bytes["INTRO.DLG"] = Text(c.script);
    std::vector<test_support::TestMember> bank;
    // The map hands out names in sorted order, so FACES.ICO comes before INTRO.DLG in the bank and
    // the script has to be found by name.
    for (const auto& [name, bytes] : members.bytes) bank.push_back({name, bytes});
    folder.Write("intro.-0", test_support::BuildBank(bank));
    std::ostringstream out, err;
    Console console{out, err};
    EXPECT_EQ(ScriptCheck(folder.path() / "intro.-0", console), c.status);
    EXPECT_EQ(out.str().substr(0, c.first_line.size()), c.first_line) << out.str();
  }
}

}  // namespace
}  // namespace introkit
