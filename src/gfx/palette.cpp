/*
 * Sends palettes to the DAC at the start of a vertical retrace, converts them to grey on request
 * and fades them to black. WorkPalette is the fade's starting point, FadePalette its running copy.
 */
#include "gfx/palette.h"

#include "platform/machine.h"
#include "runtime/runtime.h"

namespace gfx {

namespace {
constexpr uint8_t kRetraceBit = 0x08;
constexpr uint8_t kVolumeStep = 10;
}  // namespace

// The first loop lets a retrace already in progress end, so the caller gets a whole one rather
// than its remainder.
void Palettes::WaitForRetraceStart() {
  auto& machine = runtime_.machine;
  while (machine.In8(platform::Vga::kInputStatus) & kRetraceBit) {
  }
  while (!(machine.In8(platform::Vga::kInputStatus) & kRetraceBit)) {
  }
}

void Palettes::WriteDac(const Palette& palette) {
  WaitForRetraceStart();
  auto& machine = runtime_.machine;
  machine.Out8(platform::Vga::kDacWriteIndex, 0);
  if (runtime_.config.SlowDacWrites() != 0) {
    for (size_t i = 0; i < palette.size(); ++i) machine.Out8(platform::Vga::kDacData, palette[i]);
  } else {
    // One block transfer: the same bytes in the same order, without a
    // separate step per byte.
    for (uint8_t byte : palette) machine.bus().Out8(platform::Vga::kDacData, byte);
  }
}

void Palettes::GreySum(uint8_t first, uint8_t count) {
  runtime_.machine.video_bios().GreySum(first, count);
}

void Palettes::ShowLoadedPalette() {
  WriteDac(LoadedPalette);
  if (runtime_.config.GreyPalette() != 1) return;
  GreySum(0, 255);
  auto& machine = runtime_.machine;
  // The BIOS leaves the grey values in the DAC, so they are read back; otherwise a later fade
  // would start from the coloured palette.
  machine.Out8(platform::Vga::kDacReadIndex, 0);
  for (uint8_t& byte : LoadedPalette) byte = machine.In8(platform::Vga::kDacData);
  WorkPalette = LoadedPalette;
  FadePalette = LoadedPalette;
}

void Palettes::FadeToBlack() {
  FadePalette = WorkPalette;
  bool last_step = false;
  while (!last_step) {
    // Stays true when a pass finds nothing left to lower: a highest component of 63 takes 63
    // lowering passes and a final one.
    last_step = true;
    for (uint8_t& byte : FadePalette) {
      if (byte != 0) {
        --byte;
        last_step = false;
      }
    }
    // The comparison prevents an 8-bit wrap: 25 goes to 15, then 5, and stays there.
    if (master_volume_ > kVolumeStep) master_volume_ -= kVolumeStep;
    WriteDac(FadePalette);
  }
}

}  // namespace gfx
