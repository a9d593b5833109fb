// A block of bytes that starts as zeros and costs nothing until it is used:
// for a large block, calloc takes fresh zero pages from the system instead of
// writing every byte. A new machine is made for every test and fuzz input, so
// its megabyte of memory and its display memory are made this way.
//
// A harness that makes thousands of machines one after the other (a fuzzer)
// hands them one BlockPool: a machine's blocks then go back to the pool when
// it ends and the next machine's are those, cleared. Fresh pages are cheap
// once, but mapping, faulting in and (under a sanitizer) poisoning a
// megabyte for every input cost more than most inputs' own work. The owner
// of a block marks what it hands out for writing, so that only those parts
// are cleared on the way back (a machine writes a few of its megabyte's
// 64 parts).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Blocks kept for the machines to come; not shared between threads.
class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();

  // A kept block of exactly `size` bytes, all zeros; null when none is kept.
  uint8_t* Take(size_t size);
  // Keeps `bytes` (all zeros, from calloc or Take) for a later Take, or
  // frees it when the pool holds enough.
  void Give(uint8_t* bytes, size_t size);

 private:
  // A machine has two blocks; a few more let a harness keep two machines.
  static constexpr size_t kMostKept = 8;
  struct Kept {
    uint8_t* bytes;
    size_t size;
  };
  std::vector<Kept> kept_;
};

class ZeroedBlock {
 public:
  // From the pool when it keeps a block of this size, otherwise new.
  explicit ZeroedBlock(size_t size, std::shared_ptr<BlockPool> pool = nullptr);
  ZeroedBlock(const ZeroedBlock&) = delete;
  ZeroedBlock& operator=(const ZeroedBlock&) = delete;
  ~ZeroedBlock();

  uint8_t* data() { return bytes_; }
  const uint8_t* data() const { return bytes_; }
  size_t size() const { return size_; }
  uint8_t& operator[](size_t i) { return bytes_[i]; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }

  // Notes that the `length` bytes from `offset` may have been written.
  void MarkWritten(size_t offset, size_t length) {
    if (length == 0 || offset >= size_) return;
    const size_t first = offset >> part_shift_;
    const size_t last = (offset + std::min(length, size_ - offset) - 1) >> part_shift_;
    written_parts_ |= (~uint64_t{0} >> (kParts - 1 - (last - first))) << first;
  }
  // Zeros again where it may have been written since it was made or last cleared.
  void ClearWritten();

 private:
  static constexpr size_t kParts = 64;  // the bits of written_parts_
  std::shared_ptr<BlockPool> pool_;
  uint8_t* bytes_;
  size_t size_;
  unsigned part_shift_;  // parts of 2^part_shift_ bytes, at most kParts of them
  uint64_t written_parts_ = 0;
};

}  // namespace platform
