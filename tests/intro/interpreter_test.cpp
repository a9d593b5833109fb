/*
 * Checks what one script line does, from the parsing of its text to its effect on the machine. The
 * first tests call the number and field helpers directly; the others pass whole lines to Execute
 * on an IntroFixture and read the result back from the video pages, the DAC, the retrace counter
 * or the text screen. Execute gives -1 when the line is done and the run may go on, and the exit
 * code when the line ends the run. The table-driven tests build a new fixture for each line, so no
 * page, palette or clock state carries over between cases.
 */
#include "intro/interpreter.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "intro_fixture.h"

namespace {

using intro::Field;
using intro::NameField;
using intro::ParseNumber;
using intro_test::IntroFixture;
using test_support::PcxPicture;

// Leading spaces are skipped but trailing ones spoil the number, and a sign comes before the $ of
// a hexadecimal value. Bad or overflowing text gives 0, which a caller cannot tell from a real
// zero.
TEST(ParseNumber, ConvertsTheWholeTextOrGivesZero) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"0", 0},
      {"42", 42},
      {"007", 7},
      {"   42", 42},
      {"-7", -7},
      {"+7", 7},
      {"  -12", -12},
      {"$1F", 31},
      {"$ff", 255},
      {"-$10", -16},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX},
      {"", 0},
      {" ", 0},
      {"-", 0},
      {"$", 0},
      {"12 ", 0},
      {"5  ", 0},
      {"1,2", 0},
      {"1 2", 0},
      {"- 5", 0},
      {"+-5", 0},
      {"3x", 0},
      {"0x10", 0},
      {"$G", 0},
      {"1F", 0},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"$100000000", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseNumber(text), value) << '"' << text << '"';
}

TEST(Fields, TakeWhatTheLineHoldsFromAPosition) {
  // Positions count from 1, so position 3 is the "a". The length is only an upper limit: a shorter
  // line gives what is left, bracket included.
  EXPECT_EQ(Field("S[abc]", 3, 12), "abc]");
  EXPECT_EQ(Field("C[005,010,x]", 3, 3), "005");
  EXPECT_EQ(Field("C[005,010,x]", 7, 3), "010");
  EXPECT_EQ(Field("P2", 2), "2");
  EXPECT_EQ(Field("P", 2), "");
  EXPECT_EQ(Field("C[1", 7, 3), "");
  EXPECT_EQ(Field("", 1, 3), "");
  // The name fills columns 3 to 14 and the bracket sits in column 15, outside the field. Only the
  // padding at the end is dropped; leading spaces stay, as the next case shows.
  EXPECT_EQ(NameField("S[pic.pcx     ]", 3, 12), "pic.pcx");
  EXPECT_EQ(NameField("S[ a  b   ", 3, 12), " a  b");
  EXPECT_EQ(NameField("S[            ]", 3, 12), "");
  EXPECT_EQ(NameField("S[abcdefghijklmn", 3, 12), "abcdefghijkl");
}

TEST(ExecuteLine, ShowPictureInEitherLetterCase) {
  for (const std::string line : {"S[starbase.pcx]", "s[starbase.pcx]", "S starbase.pcx   "}) {
    SCOPED_TRACE(line);
    IntroFixture f;
    // Page 1 is selected first to prove that the command itself switches writes back to page 0.
    f.system->graphics.display.SetWritePage(1);
    f.FillPage(0, 0x77);
    EXPECT_EQ(f.Execute(line), -1);
    for (int y = 0; y < 200; y += 7)
      for (int x = 0; x < 320; x += 3)
        ASSERT_EQ(f.Pixel(0, x, y), (x + y) % 64 + 1) << x << "," << y;
    EXPECT_EQ(f.vga().dac()[37], (platform::DacColour{37, 37, 37}));
    EXPECT_EQ(f.vga().write_page(), 0u);
  }
}

TEST(ExecuteLine, ShowPictureClearsTheFrameAroundASmallPicture) {
  auto members = test_support::IntroMembers("-EOT-\n");
  members.push_back({"DOT.PCX", PcxPicture(2, 1, [](int, int) { return 9; })});
  IntroFixture f({}, members);
  f.FillPage(0, 0x77);
  EXPECT_EQ(f.Execute("S[dot.pcx     ]"), -1);
  EXPECT_EQ(f.Pixel(0, 1, 0), 9);
  EXPECT_EQ(std::count(f.Page(0).begin() + 2, f.Page(0).begin() + 64000, 0), 64000 - 2);
}

TEST(ExecuteLine, PauseWaitsSecondsModulo256Times1000InSixteenBits) {
  const std::vector<std::pair<std::string, uint64_t>> cases = {
      {"P1", 100}, {"P2", 200}, {"P 2", 200}, {"p2", 200}, {"P0", 0},     {"P256", 0},
      {"P66", 46}, {"P2 ", 0},  {"P", 0},     {"P2x", 0},  {"P258", 200},
  };
  // The number is reduced to a byte, multiplied by 1000 and cut to 16 bits; one retrace passes per
  // 10 ms. P66 gives 66000 - 65536 = 464 ms, so 46 retraces, and P258 acts as P2. A trailing space
  // or letter makes the number 0, so there is no wait.
  for (const auto& [line, retraces] : cases) {
    SCOPED_TRACE(line);
    IntroFixture f;
    const uint64_t before = f.retraces();
    EXPECT_EQ(f.Execute(line), -1);
    EXPECT_EQ(f.retraces() - before, retraces);
  }
}

TEST(ExecuteLine, FaceImageDrawsTheNumberedEntryOnThePageSelected) {
  // Face image k is 4 x 3 pixels of colour k + 1; the background stays 0x77.
  const std::vector<std::pair<std::string, uint8_t>> cases = {
      {"I3", 4},    {"I 3", 4}, {"i3", 4},   {"I003", 4},    {"I17", 18},   {"I3x", 1},
      {"I0003", 1}, {"I", 1},   {"I259", 4}, {"I101", 0x77}, {"I-1", 0x77}, {"I 17 ", 18},
  };
  for (const auto& [line, colour] : cases) {
    SCOPED_TRACE(line);
    IntroFixture f;
    f.FillPage(0, 0x77);
    f.FillPage(1, 0x77);
    // Unlike the S command, this one keeps the selected page, so page 0 must stay untouched.
    f.system->graphics.display.SetWritePage(1);
    EXPECT_EQ(f.Execute(line), -1);
    EXPECT_EQ(f.Pixel(1, 194, 84), colour);
    EXPECT_EQ(f.Pixel(1, 197, 86), colour);
    EXPECT_EQ(f.Pixel(1, 198, 84), 0x77);
    EXPECT_EQ(std::count(f.Page(0).begin(), f.Page(0).end(), 0x77), 65536);
  }
}

TEST(ExecuteLine, PlacePictureTakesItsFieldsFromFixedPositions) {
  auto members = test_support::IntroMembers("-EOT-\n");
  members.push_back({"SMALL.PCX", PcxPicture(2, 2, [](int, int) { return 9; })});
  struct Case {
    std::string line;
    int x, y;
    bool drawn = true;
  };
  // x is read from columns 3 to 5, y from 7 to 9 and the name from 11 on; what stands between them
  // is not checked, so spaces serve as well. "5  " and "x01" do not parse and count as 0, while
  // $10 is 16.
  for (const Case& c :
       {Case{"C[005,010,small.pcx   ]", 5, 10}, Case{"c[005,010,small.pcx   ]", 5, 10},
        Case{"C[5  ,010,small.pcx   ]", 0, 10}, Case{"C 012 034 small.pcx", 12, 34},
        Case{"C[ 12, 34,small.pcx   ]", 12, 34}, Case{"C[$10,x01,small.pcx   ]", 16, 0},
        // y -1 is row 65535: below the frame, nothing is drawn
        Case{"C[$10,-01,small.pcx   ]", 16, 65535, false}}) {
    SCOPED_TRACE(c.line);
    IntroFixture f({}, members);
    f.FillPage(0, 0);
    const auto dac = f.vga().dac();
    EXPECT_EQ(f.Execute(c.line), -1);
    // A placed picture leaves the DAC alone; its pixels appear in the palette already loaded.
    EXPECT_EQ(f.vga().dac(), dac);
    if (!c.drawn) {
      EXPECT_EQ(std::count(f.Page(0).begin(), f.Page(0).end(), 0), 65536);
      continue;
    }
    EXPECT_EQ(std::count(f.Page(0).begin(), f.Page(0).end(), 9), 4);
    EXPECT_EQ(f.Pixel(0, c.x, c.y), 9);
    EXPECT_EQ(f.Pixel(0, c.x + 1, c.y + 1), 9);
  }
}

TEST(ExecuteLine, AMissingPictureEndsTheRunWithTheBanksMessage) {
  IntroFixture f;
  EXPECT_EQ(f.Execute("S[nothere.pcx]"), 255);
  EXPECT_NE(test_support::TextScreen(f).find("Aborted: (255) File not found in bank: NOTHERE.PCX"),
            std::string::npos);
}

// An animation of the key frame alone: pixel (x, y) is x % 50 + 1.
std::vector<uint8_t> KeyOnlyAnimation() {
  const auto key = PcxPicture(320, 200, [](int x, int) { return x % 50 + 1; });
  std::vector<uint8_t> member{0};
  // The key frame's size is stored in four bytes, lowest first: 0x1234 becomes 34 12 00 00.
  for (int i = 0; i < 4; ++i) member.push_back(static_cast<uint8_t>(key.size() >> (8 * i)));
  member.insert(member.end(), key.begin(), key.end());
  return member;
}

TEST(ExecuteLine, AnimationPlaysTheNamedMemberAtSpeed10OnThePageSelected) {
  for (const std::string line : {"A[walk.ani    ]", "a[walk.ani    ]"}) {
    SCOPED_TRACE(line);
    auto members = test_support::IntroMembers("-EOT-\n");
    members.push_back({"WALK.ANI", KeyOnlyAnimation()});
    IntroFixture f({}, members);
    f.system->graphics.display.SetWritePage(1);
    f.FillPage(0, 0x77);
    const uint64_t before = f.retraces();
    EXPECT_EQ(f.Execute(line), -1);
    EXPECT_EQ(f.retraces() - before, 33u);  // speed 10: 10 + 23 retrace starts
    // Column 57 of the key frame holds 57 % 50 + 1 = 8.
    EXPECT_EQ(f.Pixel(1, 57, 9), 8);
    EXPECT_EQ(f.Pixel(0, 57, 9), 0x77);
    EXPECT_EQ(f.vga().write_page(), 1u);
  }
  // This bank has no WALK.ANI, so the exit code alone would not show which name was looked up; the
  // message does.
  IntroFixture f;
  // A short name needs its field padded: the bracket is part of it otherwise.
  EXPECT_EQ(f.Execute("A[walk.ani]"), 255);
  EXPECT_NE(test_support::TextScreen(f).find("File not found in bank: WALK.ANI]"),
            std::string::npos);
}

TEST(ExecuteLine, CommentsUnknownCommandsAndEmptyLinesChangeNothingAndTakeNoTime) {
  for (const std::string line : {"'a comment", "'", "#", "Xyz", "1", "?", "", "\xff"}) {
    SCOPED_TRACE(line);
    IntroFixture f;
    f.FillPage(0, 0x33);
    f.machine->AdvanceTo(12345);
    const auto dac = f.vga().dac();
    const std::vector<uint8_t> page0(f.Page(0).begin(), f.Page(0).end());
    const std::vector<uint8_t> page1(f.Page(1).begin(), f.Page(1).end());
    const auto now = f.machine->now();
    EXPECT_EQ(f.Execute(line), -1);
    // Comparing the clock is stricter than counting retraces, as it also catches a delay shorter
    // than one retrace.
    EXPECT_EQ(f.machine->now(), now);
    EXPECT_EQ(f.vga().dac(), dac);
    EXPECT_TRUE(std::equal(page0.begin(), page0.end(), f.Page(0).begin()));
    EXPECT_TRUE(std::equal(page1.begin(), page1.end(), f.Page(1).begin()));
  }
}

}  // namespace
