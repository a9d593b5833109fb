// A block of bytes that starts as zeros and costs nothing until it is used:
// for a large block, calloc takes fresh zero pages from the system instead of
// writing every byte. A new machine is made for every test and fuzz input, so
// its megabyte of memory and its display memory are made this way.
//
// A harness that makes thousands of machines one after the other (a fuzzer)
// hands them one BlockPool: a machine's blocks then go back to the pool when
// it ends and the next machine's are those, cleared. Fresh pages are cheap
// once, but mapping, faulting in and (under a sanitizer) poisoning a
// megabyte for every input cost more than most inputs' own work.
#pragma once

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

  // A kept block of exactly `size` bytes, cleared to zeros; null when none is kept.
  uint8_t* Take(size_t size);
  // Keeps `bytes` (from calloc or Take) for a later Take, or frees it when
  // the pool holds enough.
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

 private:
  std::shared_ptr<BlockPool> pool_;
  uint8_t* bytes_;
  size_t size_;
};

}  // namespace platform
