// The video BIOS services: mode sets, teletype output and grey summing.
#include "platform/video_bios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/machine.h"
#include "platform/test_machine.h"

namespace {

using platform::DacColour;
using platform::VideoBios;
using platform_test::TestMachine;

// Reads one screen row and cuts the blanks after its last character. On a blank row
// find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an empty string.
std::string Row(const VideoBios& bios, int row) {
  std::string text;
  for (int column = 0; column < VideoBios::kTextColumns; ++column) {
    text.push_back(static_cast<char>(bios.TextCharacter(row, column)));
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Dirties both display pages, the DAC and the text screen, so that a mode set which leaves one of
// them alone is noticed. The 4000 bytes are 80 x 25 cells of a character and an attribute each.
void Scribble(platform::Machine& machine) {
  for (uint32_t page = 0; page < platform::Vga::kPageCount; ++page) {
    auto bytes = machine.vga().Page(page);
    std::fill(bytes.begin(), bytes.end(), 0x5A);
  }
  machine.vga().dac().fill({1, 2, 3});
  auto text = machine.memory().Bytes(0xB8000, 4000);
  std::fill(text.begin(), text.end(), 0x41);
}

TEST(VideoBios, Mode13hClearsBothPagesAndLoadsTheDefaultPalette) {
  // Starting from 13h as well shows that setting the mode already in force clears the pages too.
  for (uint8_t from : {0x03, 0x13}) {
    SCOPED_TRACE(from);
    TestMachine m({}, from);
    Scribble(*m);
    m->video_bios().SetMode(VideoBios::kGraphicsMode);
    EXPECT_EQ(m->video_bios().GetMode(), 0x13);
    EXPECT_FALSE(m->video_bios().InTextMode());
    for (uint32_t page = 0; page < platform::Vga::kPageCount; ++page) {
      auto bytes = m->vga().Page(page);
      // The count of zero bytes equals the page size only if the whole page was cleared.
      EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), platform::Vga::kPageSize) << page;
    }
    const auto& dac = m->vga().dac();
    // This only shows that the mode set loads the table which DefaultPalette returns; the literal
    // colours below pin down the table itself.
    EXPECT_EQ(dac, VideoBios::DefaultPalette());
    // Spot checks of the standard colours: the text colours, the grey
    // ramp, the first hue wheel, a dark wheel and the black tail.
    EXPECT_EQ(dac[1], (DacColour{0, 0, 42}));
    EXPECT_EQ(dac[6], (DacColour{42, 21, 0}));
    EXPECT_EQ(dac[15], (DacColour{63, 63, 63}));
    EXPECT_EQ(dac[16], (DacColour{0, 0, 0}));
    EXPECT_EQ(dac[23], (DacColour{24, 24, 24}));
    EXPECT_EQ(dac[31], (DacColour{63, 63, 63}));
    EXPECT_EQ(dac[32], (DacColour{0, 0, 63}));
    EXPECT_EQ(dac[37], (DacColour{63, 0, 47}));
    EXPECT_EQ(dac[40], (DacColour{63, 0, 0}));
    EXPECT_EQ(dac[45], (DacColour{47, 63, 0}));
    EXPECT_EQ(dac[48], (DacColour{0, 63, 0}));
    EXPECT_EQ(dac[55], (DacColour{0, 16, 63}));
    EXPECT_EQ(dac[57], (DacColour{39, 31, 63}));
    EXPECT_EQ(dac[105], (DacColour{7, 0, 28}));
    EXPECT_EQ(dac[227], (DacColour{15, 11, 16}));
    EXPECT_EQ(dac[247], (DacColour{11, 12, 16}));
    for (int i = 248; i < 256; ++i) EXPECT_EQ(dac[i], (DacColour{0, 0, 0})) << i;
  }
}

TEST(VideoBios, Mode3ClearsTheTextScreenAndHomesTheCursor) {
  // Starting in graphics mode makes the switch to text a real change of mode.
  TestMachine m({}, 0x13);
  Scribble(*m);
  m->video_bios().SetMode(VideoBios::kTextMode);
  auto& bios = m->video_bios();
  EXPECT_TRUE(bios.InTextMode());
  EXPECT_EQ(bios.cursor_row(), 0);
  EXPECT_EQ(bios.cursor_column(), 0);
  for (int row = 0; row < VideoBios::kTextRows; ++row) {
    for (int column = 0; column < VideoBios::kTextColumns; ++column) {
      // ASSERT stops at the first wrong cell, so a screen that was not cleared gives one failure
      // rather than thousands.
      ASSERT_EQ(bios.TextCharacter(row, column), ' ') << row << "," << column;
      ASSERT_EQ(bios.TextAttribute(row, column), 0x07) << row << "," << column;
    }
  }
}

TEST(VideoBios, TeletypeWritesAtTheCursorAndWrapsAtTheRightEdge) {
  TestMachine m;
  auto& bios = m->video_bios();
  for (char c : std::string("AB\r\nC")) bios.Teletype(static_cast<uint8_t>(c));
  EXPECT_EQ(Row(bios, 0), "AB");
  EXPECT_EQ(Row(bios, 1), "C");
  EXPECT_EQ(bios.cursor_row(), 1);
  EXPECT_EQ(bios.cursor_column(), 1);
  // The cursor stands at column 1, just behind the C. The first backspace moves it to column 0,
  // the other two leave it there, and the D then overwrites the C.
  for (char c : std::string("\b\b\bD\x07")) bios.Teletype(static_cast<uint8_t>(c));
  EXPECT_EQ(Row(bios, 1), "D");  // backspace stops at column 0; the bell writes nothing

  // The cursor is at row 1, column 1 after the D. The carriage return and line feed take it to row
  // 2, column 0, so the 80 x's fill that row exactly and the y is the first character to wrap.
  bios.Teletype('\r');
  bios.Teletype('\n');
  const std::string long_line = std::string(80, 'x') + "y";
  for (char c : long_line) bios.Teletype(static_cast<uint8_t>(c));
  EXPECT_EQ(Row(bios, 2), std::string(80, 'x'));
  EXPECT_EQ(Row(bios, 3), "y");
  EXPECT_EQ(bios.TextAttribute(3, 0), 0x07);
}

TEST(VideoBios, TeletypeScrollsUpAtTheBottomRow) {
  TestMachine m;
  auto& bios = m->video_bios();
  for (int line = 0; line < 26; ++line) {
    for (char c : "L" + std::to_string(line) + "\r\n") bios.Teletype(static_cast<uint8_t>(c));
  }
  // 26 lines and 26 line ends on 25 rows: two lines have gone off the top.
  EXPECT_EQ(Row(bios, 0), "L2");
  EXPECT_EQ(Row(bios, 22), "L24");
  EXPECT_EQ(Row(bios, 23), "L25");
  EXPECT_EQ(Row(bios, 24), "");
  EXPECT_EQ(bios.cursor_row(), 24);
  EXPECT_EQ(bios.cursor_column(), 0);
  // The row uncovered by a scroll must get the normal attribute as well as blanks.
  EXPECT_EQ(bios.TextAttribute(24, 5), 0x07);
}

TEST(VideoBios, TeletypeWritesNothingInGraphicsMode) {
  TestMachine m({}, 0x13);
  m->video_bios().Teletype('Q');
  EXPECT_EQ(m->video_bios().cursor_column(), 0);
  // The first text cell keeps the zero of fresh memory, so the character did not reach text memory
  // behind the graphics screen.
  EXPECT_EQ(m->memory().Read8(0xB8000), 0);
}

TEST(VideoBios, GreySumWeighsRedGreenAndBlue) {
  struct Case {
    DacColour colour;
    uint8_t grey;
  };
  // The expected greys fit weights of 30, 59 and 11 per cent, rounded to the nearest whole number.
  // Full red gives 63 * 0.30 = 18.9, so 19; the mixed colour gives 3 + 11.8 + 3.3 = 18.1, so 18.
  const Case cases[] = {
      {{63, 0, 0}, 19},   {{0, 63, 0}, 37}, {{0, 0, 63}, 7},
      {{63, 63, 63}, 63}, {{0, 0, 0}, 0},   {{10, 20, 30}, 18},
  };
  TestMachine m;
  auto& dac = m->vga().dac();
  dac.fill({1, 1, 1});
  for (size_t i = 0; i < std::size(cases); ++i) dac[100 + i] = cases[i].colour;
  m->video_bios().GreySum(100, static_cast<uint16_t>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(dac[100 + i], (DacColour{cases[i].grey, cases[i].grey, cases[i].grey})) << i;
  }
  EXPECT_EQ(dac[99], (DacColour{1, 1, 1}));
  EXPECT_EQ(dac[100 + std::size(cases)], (DacColour{1, 1, 1}));
}

}  // namespace
