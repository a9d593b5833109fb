// Fuzzes the image sets and the clipped blit: the input (after six bytes of
// heap size and position) as an image-set member, loaded with LoadImageSet;
// then every entry of the table is drawn at positions taken from the input,
// and nothing outside the screen's 64000 bytes may change.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../tests/support/bank_builder.h"
#include "intro/system.h"
#include "kept_blocks.h"
#include "platform/machine.h"
#include "platform/memory_file_system.h"

namespace {

constexpr uint8_t kSentinel = 0xA5;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const uint32_t heap_kb = 40 + data[0] % 64 * 8;  // from just above the bank's work area
  const auto x0 = static_cast<int16_t>(data[1] | (data[2] << 8));
  const auto y0 = static_cast<int16_t>(data[3] | (data[4] << 8));
  const uint8_t step = data[5];
  const std::vector<uint8_t> member(data + 6, data + size);
  auto files = std::make_shared<platform::MemoryFileSystem>();
  files->Put("intro.-0",
             test_support::BuildBank({{"FACES.ICO", member, test_support::kLiteralsOnly}}));

  platform::MachineSettings settings;
  settings.blocks = fuzz_support::KeptBlocks();
  settings.files = files;
  settings.parameters = {"-RUN"};
  settings.heap_kb = heap_kb;
  settings.start_mode = platform::VideoBios::kGraphicsMode;
  platform::Machine machine(settings);
  auto system = std::make_unique<intro::System>(machine);
  system->bank.InitBank();
  system->bank.BankName = "intro.-0";
  system->graphics.InitGraphics();
  system->graphics.images.ClearImageSet();
  try {
    system->graphics.images.LoadImageSet("faces.ico");
  } catch (const platform::ProcessExit&) {
    return 0;  // not enough memory: the loader ends the program
  }

  auto& images = system->graphics.images;
  auto screen = machine.vga().Page(0);
  std::fill(screen.begin(), screen.end(), kSentinel);
  for (size_t k = 0; k <= 100; ++k) {
    const auto x = static_cast<int16_t>(x0 + static_cast<int>(k) * (step % 16) * 7);
    const auto y = static_cast<int16_t>(y0 + static_cast<int>(k) * (step / 16) * 5);
    images.BlitImage(images.entry(k), screen, x, y);
    images.BlitToScreen(images.entry(k), screen, static_cast<int16_t>(-x),
                        static_cast<int16_t>(-y));
  }
  // Each image again from the very end of a memory, into a target of exactly
  // 64000 bytes, so that the sanitizer sees any read past the image's block
  // and any write past the target.
  static auto far_memory = std::make_unique<platform::ConventionalMemory>();
  std::vector<uint8_t> target(64000, kSentinel);
  for (size_t k = 0; k <= 100; ++k) {
    const gfx::ImageRef image = images.entry(k);
    if (image.empty()) continue;
    const auto bytes = machine.memory().Bytes(image.linear, image.capacity);
    const uint32_t at = platform::ConventionalMemory::kSize - static_cast<uint32_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(),
              far_memory->Bytes(at, static_cast<uint32_t>(bytes.size())).begin());
    const gfx::ImageRef far{at, static_cast<uint32_t>(bytes.size())};
    gfx::BlitImage(*far_memory, far, target, x0, y0, 320, 200);
    gfx::BlitImage(*far_memory, far, target, static_cast<int16_t>(x0 % 320),
                   static_cast<int16_t>(y0 % 200), 320, 200);
  }
  Check(
      std::all_of(screen.begin() + 64000, screen.end(), [](uint8_t b) { return b == kSentinel; }));
  return 0;
}
