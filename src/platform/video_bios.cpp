/*
 * Keeps a video mode and a text cursor, and turns BIOS video calls into changes of text memory,
 * CRTC registers and DAC colours. SetMode starts everything afresh: cursor home, display cleared,
 * colours loaded. Text cells are two bytes, the character and then its attribute, found through
 * CellAddress. Teletype and WriteCharacter do nothing outside text mode; of the two only Teletype
 * moves the cursor, and it scrolls before returning so that the cursor stays on the screen.
 */
#include "platform/video_bios.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

// The sixteen colours of the text modes and the first sixteen of mode 13h.
constexpr std::array<DacColour, 16> kEgaColours = {{{0, 0, 0},
                                                    {0, 0, 42},
                                                    {0, 42, 0},
                                                    {0, 42, 42},
                                                    {42, 0, 0},
                                                    {42, 0, 42},
                                                    {42, 21, 0},
                                                    {42, 42, 42},
                                                    {21, 21, 21},
                                                    {21, 21, 63},
                                                    {21, 63, 21},
                                                    {21, 63, 63},
                                                    {63, 21, 21},
                                                    {63, 21, 63},
                                                    {63, 63, 21},
                                                    {63, 63, 63}}};
// Levels on the DAC's 6-bit scale, 0 to 63; each becomes one grey with three equal components.
constexpr std::array<uint8_t, 16> kGreyRamp = {0,  5,  8,  11, 14, 17, 20, 24,
                                               28, 32, 36, 40, 45, 50, 56, 63};
// The nine hue wheels of the default mode 13h palette: the full level, the
// low level and the three levels between them.
struct HueWheel {
  // The steps rise from low to high: step1 lies next to low and step3 next to high, as in 0, 16,
  // 31, 47, 63 for the first wheel.
  uint8_t high, low, step1, step2, step3;
};
constexpr std::array<HueWheel, 9> kHueWheels = {{{63, 0, 16, 31, 47},
                                                 {63, 31, 39, 47, 55},
                                                 {63, 45, 49, 54, 58},
                                                 {28, 0, 7, 14, 21},
                                                 {28, 14, 17, 21, 24},
                                                 {28, 20, 22, 24, 26},
                                                 {16, 0, 4, 8, 12},
                                                 {16, 8, 10, 12, 14},
                                                 {16, 11, 12, 13, 15}}};

// Fills the table in order: 16 text colours, 16 greys, then nine wheels of 24 entries from index
// 32, which ends at 32 + 216 = 248.
std::array<DacColour, 256> BuildDefaultPalette() {
  std::array<DacColour, 256> p{};
  for (int i = 0; i < 16; ++i) p[i] = kEgaColours[i];
  for (int i = 0; i < 16; ++i) p[16 + i] = {kGreyRamp[i], kGreyRamp[i], kGreyRamp[i]};
  int n = 32;
  for (const HueWheel& w : kHueWheels) {
    // Six sextants of four steps: a rising or falling component between low and high.
    const uint8_t up[4] = {w.low, w.step1, w.step2, w.step3};
    // Each run leaves out its end value, because the next sextant opens with it. In the first
    // wheel blue to magenta stops at (47, 0, 63), and magenta to red begins with (63, 0, 63), so
    // no corner colour appears twice.
    const uint8_t down[4] = {w.high, w.step3, w.step2, w.step1};
    for (int i = 0; i < 4; ++i) p[n++] = {up[i], w.low, w.high};    // blue to magenta
    for (int i = 0; i < 4; ++i) p[n++] = {w.high, w.low, down[i]};  // magenta to red
    for (int i = 0; i < 4; ++i) p[n++] = {w.high, up[i], w.low};    // red to yellow
    for (int i = 0; i < 4; ++i) p[n++] = {down[i], w.high, w.low};  // yellow to green
    for (int i = 0; i < 4; ++i) p[n++] = {w.low, w.high, up[i]};    // green to cyan
    for (int i = 0; i < 4; ++i) p[n++] = {w.low, down[i], w.high};  // cyan to blue
  }
  return p;  // entries 248 to 255 stay black
}

}  // namespace

const std::array<DacColour, 256>& VideoBios::DefaultPalette() {
  // Built on the first call and shared by all later ones.
  static const std::array<DacColour, 256> palette = BuildDefaultPalette();
  return palette;
}

void VideoBios::SetMode(uint8_t mode) {
  // The number is stored as it comes. Anything other than mode 13h gets the sixteen-colour DAC
  // below, and only mode 3 gets blank text cells.
  mode_ = mode;
  cursor_row_ = 0;
  cursor_column_ = 0;
  vga_.ClearDisplayMemory();
  // CRTC registers 0Ch and 0Dh are the high and low byte of the display start address. Zero in
  // both undoes any panning left by the previous mode. The index has to be written before its
  // data.
  vga_.Out8(Vga::kCrtcIndex, 0x0C);
  vga_.Out8(Vga::kCrtcData, 0);
  vga_.Out8(Vga::kCrtcIndex, 0x0D);
  vga_.Out8(Vga::kCrtcData, 0);
  auto& dac = vga_.dac();
  if (mode == kGraphicsMode) {
    // A copy, so that later changes to the DAC, such as grey summing, leave the shared default
    // palette as it was.
    dac = DefaultPalette();
  } else {
    // Clears entries 16 to 255 as well, so nothing of an earlier 256-colour palette stays behind.
    dac.fill({});
    for (int i = 0; i < 16; ++i) dac[i] = kEgaColours[i];
  }
  // A blank cell is a space with attribute 07h rather than two zero bytes, so text mode needs a
  // fill of its own.
  if (mode == kTextMode) ClearText();
}

void VideoBios::GreySum(uint16_t first, uint16_t count) {
  auto& dac = vga_.dac();
  for (uint32_t i = 0; i < count; ++i) {
    // The index wraps at 256: first 250 with count 10 changes entries 250 to 255 and then 0 to 3.
    DacColour& c = dac[(first + i) & 0xFF];
    // 30 % red, 59 % green, 11 % blue in 8.8 fixed point, rounded.
    const uint8_t grey =
        static_cast<uint8_t>((77 * c.red + 151 * c.green + 28 * c.blue + 128) >> 8);
    // The weights add up to 256, so a grey keeps its value and white stays 63; an entry visited
    // twice does not drift. Brown (42, 21, 0) gives (3234 + 3171 + 128) >> 8 = 25.
    c = {grey, grey, grey};
  }
}

// Row and column count from 0 and must lie on the 80 x 25 screen, as the address is computed from
// them without a check.
uint8_t VideoBios::TextCharacter(int row, int column) const {
  return memory_.Read8(CellAddress(row, column));
}

uint8_t VideoBios::TextAttribute(int row, int column) const {
  return memory_.Read8(CellAddress(row, column) + 1);
}

void VideoBios::ClearText() {
  // A blank row, copied to every row: a new machine starts in text mode.
  static constexpr std::array<uint8_t, kTextColumns* 2> kBlankRow = [] {
    std::array<uint8_t, kTextColumns * 2> row{};
    for (size_t cell = 0; cell < row.size(); cell += 2) {
      row[cell] = ' ';
      row[cell + 1] = kDefaultAttribute;
    }
    return row;
  }();
  for (int row = 0; row < kTextRows; ++row) {
    const auto cells = memory_.Bytes(CellAddress(row, 0), kBlankRow.size());
    std::copy_n(kBlankRow.begin(), cells.size(), cells.begin());
  }
}

void VideoBios::ScrollUp() {
  auto text = memory_.Bytes(CellAddress(0, 0), kTextRows * kTextColumns * 2);
  const size_t row_bytes = kTextColumns * 2;
  // Moves rows 1 to 24 up by one. The ranges overlap, which a forward copy allows because the
  // destination starts before the source. The bottom row keeps its old text until the loop below
  // blanks it.
  std::copy(text.begin() + row_bytes, text.end(), text.begin());
  for (int column = 0; column < kTextColumns; ++column) {
    memory_.Write8(CellAddress(kTextRows - 1, column), ' ');
    memory_.Write8(CellAddress(kTextRows - 1, column) + 1, kDefaultAttribute);
  }
}

void VideoBios::WriteCharacter(uint8_t character, uint8_t attribute) {
  if (mode_ != kTextMode) return;
  memory_.Write8(CellAddress(cursor_row_, cursor_column_), character);
  memory_.Write8(CellAddress(cursor_row_, cursor_column_) + 1, attribute);
}

void VideoBios::Teletype(uint8_t character) {
  if (mode_ != kTextMode) return;  // the program writes text only in text mode
  switch (character) {
    case '\r':
      cursor_column_ = 0;
      return;
    case '\n':
      // Keeps the column, as a line feed without a carriage return does, and leaves the switch by
      // break so that the scroll check still runs.
      ++cursor_row_;
      break;
    case '\b':
      // Stops at column 0 instead of going back to the row above, and erases nothing.
      if (cursor_column_ > 0) --cursor_column_;
      return;
    case 0x07:
      return;
    default:
      // Only the character byte is written; the text takes on the attribute the cell already has.
      memory_.Write8(CellAddress(cursor_row_, cursor_column_), character);
      // The wrap happens as soon as column 79 is filled, so a character in the last cell of the
      // bottom row scrolls the screen at once.
      if (++cursor_column_ == kTextColumns) {
        cursor_column_ = 0;
        ++cursor_row_;
      }
      break;
  }
  // Equality is enough, since one call moves the cursor down by at most one row.
  if (cursor_row_ == kTextRows) {
    ScrollUp();
    cursor_row_ = kTextRows - 1;
  }
}

}  // namespace platform
