// Fuzzes the PCX decoders: the input (after four bytes of position) as a
// picture member of a bank, loaded with LoadPcxPicture into a 64000-byte
// target and drawn with DrawPcxAt at the position chosen by the input; and
// the pure row decoder on the same bytes with a small target and a geometry
// taken from them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "../tests/support/bank_builder.h"
#include "gfx/pcx_decode.h"
#include "intro/system.h"
#include "kept_blocks.h"
#include "platform/machine.h"
#include "platform/memory_file_system.h"

namespace {

constexpr uint8_t kSentinel = 0xA5;

void Check(bool condition) {
  if (!condition) std::abort();
}

uint16_t Word(const uint8_t* data, size_t size, size_t offset) {
  const uint8_t low = offset < size ? data[offset] : 0;
  const uint8_t high = offset + 1 < size ? data[offset + 1] : 0;
  return static_cast<uint16_t>(low | (high << 8));
}

void DecodeMember(const uint8_t* data, size_t size) {
  const uint16_t x = Word(data, size, 0);
  const uint16_t y = Word(data, size, 2);
  const std::vector<uint8_t> member(data + std::min<size_t>(size, 4), data + size);
  auto files = std::make_shared<platform::MemoryFileSystem>();
  files->Put("intro.-0",
             test_support::BuildBank({{"FUZZ.PCX", member, test_support::kLiteralsOnly}}));

  platform::MachineSettings settings;
  settings.blocks = fuzz_support::KeptBlocks();
  settings.files = files;
  settings.parameters = {"-RUN"};
  settings.start_mode = platform::VideoBios::kGraphicsMode;
  platform::Machine machine(settings);
  auto system = std::make_unique<intro::System>(machine);
  system->bank.InitBank();
  system->bank.BankName = "intro.-0";
  system->graphics.InitGraphics();

  // One decoder per input, chosen by bit 1 of x: both share the row decoder,
  // and each of them alone may take up to a frame's worth of replay.
  if ((x & 2) == 0) {
    // Exactly 64000 bytes on the heap, so that the sanitizer sees any write past them.
    std::vector<uint8_t> target(64000, kSentinel);
    system->graphics.pictures.LoadPcxPicture("fuzz.pcx", target);
    return;
  }
  for (uint32_t page = 0; page < 2; ++page) {
    auto bytes = machine.vga().Page(page);
    std::memset(bytes.data(), kSentinel, bytes.size());
  }
  system->graphics.display.SetWritePage(static_cast<uint8_t>(x & 1));
  system->graphics.pictures.DrawPcxAt(x, y, "fuzz.pcx");
  static const std::vector<uint8_t> untouched(65536, kSentinel);
  for (uint32_t page = 0; page < 2; ++page) {
    const auto bytes = std::as_const(machine.vga()).Page(page);
    // Only the frame of the page selected for writes may change.
    const size_t from = page == (x & 1u) ? 64000 : 0;
    Check(std::memcmp(bytes.data() + from, untouched.data(), bytes.size() - from) == 0);
  }
}

void DecodeRows(const uint8_t* data, size_t size) {
  if (size < 8) return;
  gfx::PcxRows rows;
  rows.origin = Word(data, size, 0) % 512;
  rows.columns = uint32_t{Word(data, size, 2)} % 1024 + 1;
  rows.rows = Word(data, size, 4) % 1024;
  rows.stride = data[6] % 64 + 1;
  rows.max_bytes = size - 8 + 2048;  // the data and one buffer of replay, as the player allows
  std::vector<uint8_t> target(data[7] % 200 + 1, kSentinel);
  size_t position = 8;
  // Past its end the data repeats, as a read buffer replays old contents.
  auto next = [&] {
    const uint8_t b = data[position];
    position = position + 1 < size ? position + 1 : 8;
    return b;
  };
  if (size == 8) {
    gfx::DecodePcxRows([] { return uint8_t{0xC0}; }, rows, target);
  } else {
    gfx::DecodePcxRows(next, rows, target);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  DecodeMember(data, size);
  DecodeRows(data, size);
  return 0;
}
