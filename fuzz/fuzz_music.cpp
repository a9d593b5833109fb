// Fuzzes the music module: the input is a whole "4md" member, loaded by the
// player's loader and played by its sequencer and mixer for 500 blocks at
// the device the first byte picks. Nothing may crash, hang or read outside
// a block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "sound/offline_renderer.h"

namespace {
constexpr uint32_t kBlocks = 500;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const uint8_t device = size > 0 && (data[0] & 1) ? 3 : 2;
  sound::OfflineRenderer renderer(device);
  renderer.set_record_events(false);
  std::string error;
  if (!renderer.Load(std::span<const uint8_t>(data, size), &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::vector<uint8_t> block(renderer.block_length());
  for (uint32_t b = 0; b < kBlocks; ++b) renderer.RenderBlock(block);
  return 0;
}
