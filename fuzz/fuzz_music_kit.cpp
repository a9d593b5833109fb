// The toolkit's readers of music files: any bytes as a classic module (then
// packed, described and walked) and as a packed member (then described and
// written back as a classic module).
#include <cstddef>
#include <cstdint>
#include <span>

#include "music/music_info.h"
#include "music/music_mod.h"
#include "music/music_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const introkit::ModReadResult read = introkit::ReadClassicModule(bytes);
  if (read.module) {
    const introkit::PackResult packed = introkit::PackModule(*read.module);
    if (packed.member) {
      const introkit::UnpackResult back = introkit::UnpackModule(*packed.member);
      if (!back.module || !back.limits.empty() || !back.warnings.empty()) __builtin_trap();
    }
  }
  const introkit::UnpackResult unpacked = introkit::UnpackModule(bytes);
  if (unpacked.module) {
    introkit::DescribeModule(*unpacked.module);
    introkit::WriteClassicModule(*unpacked.module);
  }
  return 0;
}
