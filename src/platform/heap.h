// The program's heap inside conventional memory: a bounded arena with 8-byte
// granularity and a free list, as a real-mode heap manager keeps it. Block
// addresses are real linear addresses, so they start at offset 0 or 8 of a
// paragraph.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace platform {

class Heap {
 public:
  static constexpr uint32_t kGranularity = 8;
  static constexpr uint32_t kArenaStart = 0x10000;  // the program image and stack lie below
  static constexpr uint32_t kArenaLimit = 0xA0000;  // the end of conventional memory

  // An arena of `kilobytes` KiB from kArenaStart, cut at kArenaLimit.
  explicit Heap(uint32_t kilobytes);

  // A block of `size` bytes (rounded up to the granularity), first fit; none
  // when no free block is large enough.
  std::optional<uint32_t> Allocate(uint32_t size);
  // Gives back a block of `size` bytes at `linear`; joins it with free
  // neighbours. A range that is not wholly allocated arena is ignored.
  void Free(uint32_t linear, uint32_t size);

  uint32_t LargestFree() const;
  uint32_t TotalFree() const;
  uint32_t arena_start() const { return start_; }
  uint32_t arena_end() const { return end_; }

 private:
  // In 64 bits, so that sizes near 4 GiB do not wrap round to 0.
  static uint64_t RoundUp(uint32_t size) {
    return (uint64_t{size} + kGranularity - 1) & ~uint64_t{kGranularity - 1};
  }
  bool OverlapsFree(uint32_t linear, uint32_t size) const;

  uint32_t start_;
  uint32_t end_;
  std::map<uint32_t, uint32_t> free_;  // start -> size, no two adjacent
};

}  // namespace platform
