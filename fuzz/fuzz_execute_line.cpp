// Fuzzes the command interpreter: the input's first byte chooses the card
// kind, the grey mode and which keys are held; the rest is split into script
// lines at line feeds, each executed with ExecuteLine on a system that has
// the faces, the font and the off-screen frame of a small bank loaded. Space
// is held, so waits return at once, and the retrace waits of pictures,
// fades and animations return at once too (quick_retrace.h); an exit of the
// program (a missing member, Escape held) ends the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/bank_builder.h"
#include "input/controls.h"
#include "intro/system.h"
#include "kept_blocks.h"
#include "platform/machine.h"
#include "platform/memory_file_system.h"
#include "quick_retrace.h"

namespace {

constexpr uint8_t kSentinel = 0xA5;

void Check(bool condition) {
  if (!condition) std::abort();
}

void AppendImage(std::vector<uint8_t>& out, uint16_t w, uint16_t h, uint8_t colour) {
  out.insert(out.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                         static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8)});
  out.insert(out.end(), size_t{w} * h, colour);
}

std::vector<uint8_t> Picture(uint16_t w, uint16_t h) {
  std::vector<uint8_t> out(128, 0);
  out[8] = static_cast<uint8_t>(w - 1);
  out[9] = static_cast<uint8_t>((w - 1) >> 8);
  out[10] = static_cast<uint8_t>(h - 1);
  out[11] = static_cast<uint8_t>((h - 1) >> 8);
  out[12] = static_cast<uint8_t>(w);
  out[13] = static_cast<uint8_t>(w >> 8);
  out[14] = static_cast<uint8_t>(h);
  out[15] = static_cast<uint8_t>(h >> 8);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w;) {
      const int n = std::min(w - x, 63);
      out.insert(out.end(),
                 {static_cast<uint8_t>(0xC0 | n), static_cast<uint8_t>((x + y) % 200 + 1)});
      x += n;
    }
  }
  for (int i = 0; i < 768; ++i) out.push_back(static_cast<uint8_t>(i));
  return out;
}

// The bank, built once; every input gets a file system of its own holding it.
const std::vector<uint8_t>& Bank() {
  static const std::vector<uint8_t> bank = [] {
    std::vector<uint8_t> faces, font;
    for (int k = 0; k < 18; ++k)
      AppendImage(faces, static_cast<uint16_t>(k % 5 + 2), 3, static_cast<uint8_t>(k + 1));
    // The 128 ASCII glyphs: bytes above them in a line have no glyph.
    for (int c = 0; c < 128; ++c)
      AppendImage(font, static_cast<uint16_t>(c % 6 + 1), static_cast<uint16_t>(c % 9 + 4), 254);
    return test_support::BuildBank({{"FACES.ICO", faces},
                                    {"TOVAK1.JFT", font},
                                    {"STARBASE.PCX", Picture(320, 200)},
                                    {"SMALL.PCX", Picture(40, 30)}});
  }();
  return bank;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];

  platform::MachineSettings settings;
  settings.blocks = fuzz_support::KeptBlocks();
  auto files = std::make_shared<platform::MemoryFileSystem>();
  files->Put("intro.-0", Bank());
  settings.files = files;
  settings.parameters = {"-RUN"};
  settings.start_mode = platform::VideoBios::kGraphicsMode;
  platform::Machine machine(settings);
  const fuzz_support::QuickRetrace quick_retrace(machine);
  auto system = std::make_unique<intro::System>(machine);
  auto& config = system->runtime.config.record;
  config[9] = options & 3;          // VideoCard 0 to 3
  config[2] = (options >> 2) & 1;   // GreyPalette
  config[49] = (options >> 3) & 1;  // SlowDacWrites
  system->input.controls.KeySnapshot[input::kScanSpace] = 1;
  if (options & 0x10) system->input.controls.KeySnapshot[input::kScanEscape] = 1;
  if (options & 0x20) system->input.controls.Controls.Fire1 = 1;

  try {
    system->bank.InitBank();
    system->bank.BankName = "intro.-0";
    system->graphics.InitGraphics();
    system->graphics.images.ClearImageSet();
    system->random.Seed(1000);
    system->driver.OffscreenFrame = system->runtime.heap.GetMem(64000);
    system->graphics.images.LoadImageSet("faces.ico");
    system->graphics.font.LoadFont("tovak1.jft");
    system->dialogue.SetBlinkSpeaker(4);
  } catch (const platform::ProcessExit&) {
    std::abort();  // the prepared bank always loads
  }
  for (uint32_t page = 0; page < 2; ++page) {
    auto bytes = machine.vga().Page(page);
    std::fill(bytes.begin() + 64000, bytes.end(), kSentinel);
  }

  // Nothing past the 64000 bytes of a frame may change; a mode set (the
  // text mode of a fatal error) clears the display memory, so the check
  // comes after every line and, after an exit, only in mode 13h.
  auto check_pages = [&] {
    if (machine.video_bios().GetMode() != platform::VideoBios::kGraphicsMode) return;
    for (uint32_t page = 0; page < 2; ++page) {
      const auto bytes = machine.vga().Page(page);
      Check(std::all_of(bytes.begin() + 64000, bytes.end(),
                        [](uint8_t b) { return b == kSentinel; }));
    }
  };
  std::string& line = system->driver.CurrentLine;
  try {
    size_t start = 1;
    while (start <= size) {
      size_t end = start;
      while (end < size && data[end] != '\n') ++end;
      line.assign(reinterpret_cast<const char*>(data + start), std::min<size_t>(end - start, 255));
      system->interpreter.ExecuteLine();
      check_pages();
      start = end + 1;
    }
  } catch (const platform::ProcessExit&) {
    check_pages();
  }
  return 0;
}
