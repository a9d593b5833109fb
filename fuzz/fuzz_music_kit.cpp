// The toolkit's readers of music files: any bytes as a classic module (then
// packed, described and walked) and as a packed member (then described and
// written back as a classic module).
//
// A few header bytes can declare megabytes of samples and patterns that the
// input does not hold, which the readers fill with silence. Such modules are
// read (the shortfall is the readers' to handle) but taken no further when
// they hold far more than the input: packing, walking and writing back
// megabytes of silence would take most of the fuzzer's time, and a small
// shortfall takes the same paths.
#include <cstddef>
#include <cstdint>
#include <span>

#include "kept_blocks.h"
#include "music/music_info.h"
#include "music/music_mod.h"
#include "music/music_pack.h"

namespace {

bool MostlyMissing(const introkit::ClassicModule& module, size_t input_size) {
  size_t bytes = module.patterns.size() * introkit::kModPatternBytes;
  for (const introkit::ModSample& sample : module.samples) bytes += sample.data.size();
  return bytes > 2 * input_size + 16384;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const introkit::ModReadResult read = introkit::ReadClassicModule(bytes);
  if (read.module && !MostlyMissing(*read.module, size)) {
    const introkit::PackResult packed = introkit::PackModule(*read.module);
    if (packed.member) {
      const introkit::UnpackResult back = introkit::UnpackModule(*packed.member);
      if (!back.module || !back.limits.empty() || !back.warnings.empty()) __builtin_trap();
    }
  }
  const introkit::UnpackResult unpacked = introkit::UnpackModule(bytes);
  if (unpacked.module && !MostlyMissing(*unpacked.module, size)) {
    introkit::DescribeModule(*unpacked.module, fuzz_support::KeptBlocks());
    introkit::WriteClassicModule(*unpacked.module);
  }
  return 0;
}
