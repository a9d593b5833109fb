// The three copies of the current picture's palette, their way to the DAC at
// a vertical retrace, the grey mode and the fade to black.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace runtime {
class Runtime;
}

namespace gfx {

class Display;

inline constexpr size_t kPaletteBytes = 768;
using Palette = std::array<uint8_t, kPaletteBytes>;  // red, green, blue per entry, 6-bit values

class Palettes {
 public:
  Palettes(runtime::Runtime& runtime, uint8_t& master_volume)
      : runtime_(runtime), master_volume_(master_volume) {}

  // Waits for the start of a vertical retrace, then loads all 256 entries.
  void WriteDac(const Palette& palette);
  void ShowLoadedPalette();
  void GreySum(uint8_t first, uint8_t count);
  // Steps every component down by one per retrace until all are 0, turning
  // the music down with it.
  void FadeToBlack();

  Palette LoadedPalette{};
  Palette WorkPalette{};
  Palette FadePalette{};

 private:
  void WaitForRetraceStart();

  runtime::Runtime& runtime_;
  uint8_t& master_volume_;
};

}  // namespace gfx
