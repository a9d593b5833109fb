// Fuzzes the font: the input as a heap size, a card kind, a position, a
// text and a font member; LoadFont, then DrawText of the text. Nothing
// outside the 64000 bytes of the two pages may change, and every glyph also
// goes through the blit from the very end of a memory into a 64000-byte
// target, so that the sanitizer sees reads past a glyph's block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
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
  const uint32_t heap_kb = 40 + (data[0] & 0x3F) * 8;
  const uint8_t card = data[0] >> 6;
  const auto x = static_cast<int16_t>(data[1] | (data[2] << 8));
  const auto y = static_cast<int16_t>(data[3] | (data[4] << 8));
  const size_t text_length = std::min<size_t>(data[5], size - 6);
  const std::string text(reinterpret_cast<const char*>(data + 6), text_length);
  const std::vector<uint8_t> member(data + 6 + text_length, data + size);
  auto files = std::make_shared<platform::MemoryFileSystem>();
  files->Put("intro.-0",
             test_support::BuildBank({{"TOVAK1.JFT", member, test_support::kLiteralsOnly}}));

  platform::MachineSettings settings;
  settings.blocks = fuzz_support::KeptBlocks();
  settings.files = files;
  settings.parameters = {"-RUN"};
  settings.heap_kb = heap_kb;
  settings.start_mode = platform::VideoBios::kGraphicsMode;
  platform::Machine machine(settings);
  auto system = std::make_unique<intro::System>(machine);
  system->runtime.config.record[9] = card;
  system->bank.InitBank();
  system->bank.BankName = "intro.-0";
  system->graphics.InitGraphics();
  auto& font = system->graphics.font;
  try {
    font.LoadFont("tovak1.jft");
  } catch (const platform::ProcessExit&) {
    return 0;  // not enough memory: the loader ends the program
  }

  for (uint32_t page = 0; page < 2; ++page) {
    auto bytes = machine.vga().Page(page);
    std::fill(bytes.begin(), bytes.end(), kSentinel);
  }
  font.DrawText(x, y, text);
  font.DrawText(static_cast<int16_t>(x % 320), static_cast<int16_t>(y % 200), text);
  for (uint32_t page = 0; page < 2; ++page) {
    const auto bytes = machine.vga().Page(page);
    Check(
        std::all_of(bytes.begin() + 64000, bytes.end(), [](uint8_t b) { return b == kSentinel; }));
  }

  static auto far_memory = std::make_unique<platform::ConventionalMemory>();
  std::vector<uint8_t> target(64000, kSentinel);
  for (int code = 0; code < 256; ++code) {
    const gfx::ImageRef glyph = font.Glyph(static_cast<uint8_t>(code));
    if (glyph.empty()) continue;
    Check(glyph.capacity <= platform::ConventionalMemory::kSize);
    const auto bytes = machine.memory().Bytes(glyph.linear, glyph.capacity);
    const uint32_t at = platform::ConventionalMemory::kSize - static_cast<uint32_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(),
              far_memory->Bytes(at, static_cast<uint32_t>(bytes.size())).begin());
    gfx::BlitImage(*far_memory, {at, static_cast<uint32_t>(bytes.size())}, target,
                   static_cast<int16_t>(x % 320), static_cast<int16_t>(y % 200), 320, 200);
  }
  return 0;
}
