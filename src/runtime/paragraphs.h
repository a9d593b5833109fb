// Heap blocks of the program: plain allocations that end the run with exit
// code 203 when the heap cannot supply them, and paragraph-aligned blocks
// named by a 16-bit paragraph number.
#pragma once

#include <cstdint>

namespace platform {
class Machine;
}

namespace runtime {

class ShutdownChain;

inline constexpr uint8_t kHeapOverflowExit = 203;

class HeapBlocks {
 public:
  HeapBlocks(platform::Machine& machine, ShutdownChain& chain) : machine_(machine), chain_(chain) {}

  // The linear address of a new block of `size` bytes; the run ends with 203
  // when the heap has no free block that large.
  uint32_t GetMem(uint32_t size);
  void FreeMem(uint32_t linear, uint32_t size);
  uint32_t MaxAvail() const;  // the largest free block
  uint32_t MemAvail() const;  // all free blocks together

  // A block of at least n x 16 bytes from a paragraph boundary.
  uint16_t AllocParagraphs(uint16_t count);
  // A block of at least `bytes` bytes, when the heap's total free memory
  // allows it; false (and `paragraph` untouched) otherwise.
  bool TryAllocParagraphs(uint16_t& paragraph, uint16_t bytes);
  void FreeParagraphs(uint16_t paragraph);
  // The usable bytes of a block: from its paragraph to the end of the heap
  // allocation that the header before it records.
  uint32_t ParagraphBlockBytes(uint16_t paragraph) const;

 private:
  struct Allocation {
    uint32_t linear;
    uint16_t size;
  };
  // The allocation recorded in the header paragraph before the block.
  Allocation RecordedAllocation(uint16_t paragraph) const;
  uint16_t AllocateWithHeader(uint16_t size);
  [[noreturn]] void Overflow(uint32_t size);

  platform::Machine& machine_;
  ShutdownChain& chain_;
};

}  // namespace runtime
