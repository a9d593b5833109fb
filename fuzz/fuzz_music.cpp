// Fuzzes the music module: the input is a whole "4md" member, loaded by the
// player's loader and played by its sequencer for 500 ticks at the device
// the first byte picks. The mixer mixes the first 4 blocks whole and then
// 8 bytes a tick: every row and effect of ten seconds of song is reached,
// and the channels still run through sample ends and loops, without paying
// for ten seconds of sound. Nothing may crash, hang or read
// outside a block; the row the sequencer reads next always lies in the
// pattern block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "kept_blocks.h"
#include "sound/module_format.h"
#include "sound/offline_renderer.h"
#include "sound/sequencer.h"

namespace {
constexpr uint32_t kBlocks = 500;
constexpr uint32_t kWholeBlocks = 4;
constexpr size_t kShortBlock = 8;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const uint8_t device = size > 0 && (data[0] & 1) ? 3 : 2;
  sound::OfflineRenderer renderer(device, true, fuzz_support::KeptBlocks());
  renderer.set_record_events(false);
  std::string error;
  if (!renderer.Load(std::span<const uint8_t>(data, size), &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::vector<uint8_t> block(renderer.block_length());
  const uint32_t pattern_bytes = renderer.pattern_block_bytes();
  for (uint32_t b = 0; b < kBlocks; ++b) {
    if (renderer.sequencer().Song.RowOffset + sound::format::kRowSize > pattern_bytes) std::abort();
    renderer.RenderBlock(b < kWholeBlocks ? std::span<uint8_t>(block)
                                          : std::span<uint8_t>(block).first(kShortBlock));
  }
  return 0;
}
