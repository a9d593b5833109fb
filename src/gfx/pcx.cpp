/*
 * Decodes PCX members of the bank, either into a buffer together with the palette or straight onto
 * the selected page. Both paths open the member, read the header words, seek to the pixel data and
 * feed DecodePcxRows through a shared 2048-byte read buffer. The buffer and its position belong to
 * one open member at a time.
 */
#include "gfx/pcx.h"

#include "bank/bank.h"
#include "gfx/display.h"
#include "gfx/palette.h"
#include "gfx/pcx_decode.h"
#include "gfx/screen.h"

namespace gfx {

void PcxPictures::ReadPcxBytes(std::span<uint8_t> destination) {
  const size_t count = std::min<size_t>(destination.size(), kPcxReadBufferSize);
  // Position 0 means nothing usable is buffered. One-byte requests refill exactly at 2048; a
  // longer request that does not fit drops the unread tail.
  if (fill_position_ == 0 || fill_position_ + count > kPcxReadBufferSize) {
    // Near the member's end fewer bytes arrive; the rest keeps old contents.
    bank_.ReadMember(read_buffer_);
    fill_position_ = 0;
  }
  std::copy_n(read_buffer_.begin() + fill_position_, count, destination.begin());
  fill_position_ += static_cast<uint32_t>(count);
}

uint64_t PcxPictures::DataBudget() const {
  const uint32_t length = bank_.MemberLength();
  // The test keeps a member shorter than the header from wrapping below 0; a length of 5000 gives
  // 4872 + 2048 = 6920.
  return uint64_t{length > kPcxDataOffset ? length - kPcxDataOffset : 0} + kPcxReplayBytes;
}

uint16_t PcxPictures::ReadWordAt(int32_t offset) {
  std::array<uint8_t, 2> word{};
  bank_.SeekMember(offset);
  bank_.ReadMember(word);
  return static_cast<uint16_t>(word[0] | (word[1] << 8));
}

void PcxPictures::LoadPcxPicture(std::string_view name, std::span<uint8_t> target) {
  bank_.OpenMember(name);
  // In 32 bits, wrapping as the 32-bit position does for a size near its least value.
  bank_.SeekMember(
      static_cast<int32_t>(static_cast<uint32_t>(bank_.MemberSize()) - kPcxPaletteBytes));
  bank_.ReadMember(palettes_.LoadedPalette);
  // The file holds 8-bit components and the DAC takes 6 bits, so 255 becomes 63.
  for (uint8_t& component : palettes_.LoadedPalette) component >>= 2;
  palettes_.WorkPalette = palettes_.LoadedPalette;
  palettes_.FadePalette = palettes_.LoadedPalette;

  const uint16_t width = ReadWordAt(kPcxWidthOffset);
  const uint16_t height = ReadWordAt(kPcxHeightOffset);
  bank_.SeekMember(kPcxDataOffset);
  // Needed after the seek: without it the decoder would go on with bytes buffered from an earlier
  // picture.
  fill_position_ = 0;

  // A height word of 0 draws nothing (it would otherwise count 65536 rows).
  const PcxRows rows{0, width, height, ScreenWidth, DataBudget()};
  DecodePcxRows([this] { return NextByte(); }, rows,
                target.first(std::min<size_t>(target.size(), kScreenBytes)),
                [](std::span<uint8_t> run, uint8_t value) {
                  Display::FillRun(run, static_cast<uint16_t>(run.size()), value);
                });
  bank_.CloseMember();
}

void PcxPictures::DrawPcxAt(uint16_t x, uint16_t y, std::string_view name) {
  bank_.OpenMember(name);
  const uint16_t last_column = ReadWordAt(kPcxLastColumnOffset);
  const uint16_t last_row = ReadWordAt(kPcxLastRowOffset);
  bank_.SeekMember(kPcxDataOffset);
  fill_position_ = 0;

  // The header stores the last column and row, so 319 means 320 columns. Widening before the
  // addition keeps 65535 + 1 from becoming 0. Position (10, 2) gives origin 650.
  const PcxRows rows{uint32_t{y} * ScreenWidth + x, uint32_t{last_column} + 1,
                     uint32_t{last_row} + 1, ScreenWidth, DataBudget()};
  DecodePcxRows([this] { return NextByte(); }, rows, display_.Screen().first(kScreenBytes));
  bank_.CloseMember();
}

}  // namespace gfx
