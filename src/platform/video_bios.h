// The video BIOS services (interrupt 10h) that the program uses: read and set
// the mode, grey summing of DAC entries, and teletype output in text mode.
#pragma once

#include <array>
#include <cstdint>

#include "platform/memory.h"
#include "platform/vga.h"

namespace platform {

class VideoBios {
 public:
  static constexpr uint8_t kTextMode = 0x03;
  static constexpr uint8_t kPlanarMode = 0x12;
  static constexpr uint8_t kGraphicsMode = 0x13;
  static constexpr int kTextColumns = 80;
  static constexpr int kTextRows = 25;
  static constexpr uint8_t kDefaultAttribute = 0x07;

  VideoBios(Vga& vga, ConventionalMemory& memory) : vga_(vga), memory_(memory) {}

  // AH = 0Fh.
  uint8_t GetMode() const { return mode_; }
  // AH = 00h: modes 3, 12h and 13h; a mode set clears the display and loads
  // the default colours of that mode.
  void SetMode(uint8_t mode);
  // AX = 101Bh: entries first .. first + count - 1 become their weighted grey.
  void GreySum(uint16_t first, uint16_t count);
  // AH = 0Eh: writes a character at the cursor, moves it on, scrolls at the
  // bottom; carriage return, line feed, backspace and bell act as controls.
  void Teletype(uint8_t character);
  // AH = 09h, CX = 1: writes a character with its attribute at the cursor;
  // the cursor stays.
  void WriteCharacter(uint8_t character, uint8_t attribute);

  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool InTextMode() const { return mode_ == kTextMode; }

  // The character and attribute of a text cell.
  uint8_t TextCharacter(int row, int column) const;
  uint8_t TextAttribute(int row, int column) const;

  static const std::array<DacColour, 256>& DefaultPalette();

 private:
  static uint32_t CellAddress(int row, int column) {
    return (ConventionalMemory::kTextSegment << 4) + row * kTextColumns * 2 + column * 2;
  }
  void ClearText();
  void ScrollUp();

  Vga& vga_;
  ConventionalMemory& memory_;
  uint8_t mode_ = kTextMode;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
};

}  // namespace platform
